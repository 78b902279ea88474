#pragma once
// Judges one part of a jump obstacle: on the jump volume it counts the jump
// (a perfect when no rod below it was knocked); on a rod it remembers being
// knocked by the player's mount.

#include "engine/core/engine.h"

namespace engine {
class AudioSource;
}

class ObstaclesCollisionManager : public engine::Component {
  public:
    bool isRod = false;
    bool Hit = false;
    engine::Ref<engine::AudioSource> ParentAudioSource;

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerExit(engine::Collider& other) override;
    void ResetObstacle();

  private:
    engine::Sequence ShowBonus();
    bool Bonus = true;
};
