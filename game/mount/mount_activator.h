#pragma once
// Lets the walking player ride the mounts standing in a scene: when the
// player stands within `reach` metres of a free mount, the prompt shows
// "Ride <name> (E)"; the interact key (E, a gamepad's X, or Interact() from
// the on-screen button) seats the rider. While riding, the prompt offers
// getting off, and the same key does it. Without a race the mount waits for
// no go signal: it is released when the rider is seated and held again when
// the rider gets off, so a free mount never answers the walking player's keys.
//
// The down arrow also holds E (the race's ease-off key); only E itself interacts.

#include "engine/core/engine.h"

namespace engine {
class Text;
}
class MountControllerC;

class MountActivator : public engine::Component {
  public:
    float reach = 3.0f; // metres from the player to the mount
    engine::Ref<engine::Text> prompt;
    // Shown only while the player rides (the riding buttons).
    engine::Ref<engine::GameObject> ridingControls;
    // Shown only while the player walks (the walking buttons).
    engine::Ref<engine::GameObject> walkingControls;
    // The on-screen button that seats the player: shown only while a free
    // mount is within reach, so a touch never meets a button that does nothing.
    engine::Ref<engine::GameObject> interactButton;

    void update() override;
    // The on-screen interact button.
    void Interact() { requested_ = true; }

    // The mount the player rides or is getting on, else null.
    MountControllerC* ridden() const;
    // The free mount within reach, else null.
    MountControllerC* nearest() const;

  private:
    engine::Ref<MountControllerC> riding_;
    bool requested_ = false;
};
