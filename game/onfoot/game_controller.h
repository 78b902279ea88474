#pragma once
// Scene components of the on-foot layer. GameController finds the player,
// the object tagged "Master" and the player's parts once, for whatever asks;
// GamePlay (on the player) sets the time scale back to 1 when a scene opens
// and holds the score pop-up that an enemy's death shows.

#include "engine/core/engine.h"

class CharacterAttackC;
class EnemyHealthC;
class GamePlay;
class PlayerGraphAnimationC;
class QuestManager;

class GameController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Master;
    engine::Ref<GamePlay> gamePlay;
    engine::Ref<PlayerGraphAnimationC> playerAnim;
    engine::Ref<CharacterAttackC> Attack;
    engine::Ref<EnemyHealthC> enemyHealth;

    void start() override;
    void AssignOjects() {}
};

class GamePlay : public engine::Component {
  public:
    engine::ObjectTemplate PopUpsTemplate;
    engine::Ref<QuestManager> questManager;
    engine::Ref<engine::GameObject> mainModel;

    void start() override;
};
