#pragma once
// A trough of hay or water: when the player walks into it, it plays its
// eating clip ("Kang|IdleB"), but only while no race level has been played
// yet (the preference "currentQuest" is 0).

#include "engine/core/engine.h"

namespace engine {
class ClipPlayer;
}

class FoodScript : public engine::Component {
  public:
    engine::Ref<engine::ClipPlayer> Eat;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};
