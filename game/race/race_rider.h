#pragma once
// What the race flow needs of the player's racer, and nothing more: the race
// controller releases it at the go signal and takes its win effect, and the
// obstacle judges ask whether it is in the air. The mount is such a racer.
// The race sees the mount only through this base, so the mount can read the
// race controller freely without the two folders including each other.

#include "engine/core/engine.h"

class RaceRider : public engine::Component {
  public:
    // The game's speed from the racer's last crossing of the line until the
    // race scene is left.
    static constexpr float kFinishTimeScale = 0.5f;

    // The player's racer of the running race (the live mount).
    static inline engine::Ref<RaceRider> riding;

    // Set by the race controller at the go signal; the racer stands until then.
    bool StartRace = false;
    // True from take-off to landing of a jump.
    bool inAir = false;
    // Set by the racer when it crosses the finish line for the last time.
    bool finished = false;
    // The celebration shown when the race is won.
    engine::Ref<engine::GameObject> WinStars;

  protected:
    void becomeRiding() { riding = engine::Ref<RaceRider>(this); }
    void stopRiding() {
        if (riding.get() == this) riding.reset();
    }
};
