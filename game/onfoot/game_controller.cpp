/*
 * Both components fill their references once, in start, and do no work per frame. GameController
 * takes its four part references from the object tagged "Player".
 */
#include "game/onfoot/game_controller.h"

#include "game/kit/character_attack_c.h"
#include "game/onfoot/enemy_health_c.h"
#include "game/onfoot/player_graph_animation_c.h"
#include "game/race/quest_manager.h"

using namespace engine;

void GameController::start() {
    GameObject* p = findWithTag("Player");
    Player = Ref<GameObject>(p);
    Master = Ref<GameObject>(findWithTag("Master"));
    // Master is looked up before this return, so a scene without a player still gets it; the part
    // references are left untouched.
    if (!p) return;
    gamePlay = Ref<GamePlay>(p->getComponent<GamePlay>());
    enemyHealth = Ref<EnemyHealthC>(p->getComponent<EnemyHealthC>());
    playerAnim = Ref<PlayerGraphAnimationC>(p->getComponent<PlayerGraphAnimationC>());
    Attack = Ref<CharacterAttackC>(p->getComponent<CharacterAttackC>());
}

void GamePlay::start() {
    questManager = Ref<QuestManager>(findObjectOfType<QuestManager>());
    Time::setTimeScale(1.0f);
    mainModel = Ref<GameObject>(gameObject());
}
