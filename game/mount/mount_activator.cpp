/*
 * Handles mounting and dismounting in one pass per frame: read the input, drop a mount that has
 * let its rider go, act on the press, then set prompt and buttons to match. riding_ is set along
 * with GetOn() and kept until the mount's own flags say the dismount is over. The long animations
 * therefore need no state here.
 */
#include "game/mount/mount_activator.h"

#include "engine/input/virtual_input.h"
#include "engine/ui/text.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

MountControllerC* MountActivator::ridden() const {
    return riding_.get();
}

MountControllerC* MountActivator::nearest() const {
    GameObject* p = findWithTag("Player");
    if (!p) return nullptr;
    MountControllerC* best = nullptr;
    // Starting from reach rather than infinity makes the search drop mounts that are too far away.
    float bestDistance = reach;
    for (GameObject* g : findGameObjectsWithTag("Mount")) {
        auto* m = g->getComponent<MountControllerC>();
        if (!m || m->onRiding || m->freeze) continue;
        const float d = distance(g->transform().position(), p->transform().position());
        if (d <= bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

void MountActivator::update() {
    const bool pressed =
        requested_ ||
        (VirtualInput::getKeyDown(KeyCode::E) && !VirtualInput::getKeyDown(KeyCode::DownArrow)) ||
        VirtualInput::getKeyDown(KeyCode::JoystickButton2);
    // Cleared even when nothing is in reach, so an old tap can't seat the player later.
    requested_ = false;
    GameObject* p = findWithTag("Player");
    MountControllerC* mount = riding_.get();
    // A ridden mount gone (removed, or the rider dropped by Deactivate).
    if (mount && !mount->onRiding && !mount->freeze && !GlobalConditionC::freezePlayer) {
        // GetOffAnim() clears freeze and freezePlayer last, so after a normal dismount this waits
        // until the rider is down.
        mount->StartRace = false;
        riding_.reset();
        mount = nullptr;
    }
    if (!mount && riding_) riding_.reset();

    std::string text;
    bool canMount = false;
    if (mount) {
        if (mount->onRiding && !mount->freeze) {
            mount->StartRace = true; // seated: no race to wait for
            text = "Get off (E)";
            if (pressed) {
                mount->StartRace = false;
                mount->GetOff();
                text.clear();
            }
        }
    } else if (MountControllerC* free =
                   p && !GlobalConditionC::freezePlayer ? nearest() : nullptr) {
        text = "Ride " + free->gameObject().name() + " (E)";
        canMount = true;
        if (pressed) {
            free->GetOn(*p);
            riding_ = Ref<MountControllerC>(*free);
            text.clear();
            canMount = false;
        }
    }
    if (Text* t = prompt.get()) {
        t->setText(text);
        t->gameObject().setActive(!text.empty());
    }
    // GetOn() sets onRiding at once, so the riding controls show from the frame of the press.
    const bool onMount = riding_ && riding_->onRiding;
    if (GameObject* g = ridingControls.get()) g->setActive(onMount);
    if (GameObject* g = walkingControls.get())
        g->setActive(!onMount && !GlobalConditionC::freezePlayer);
    if (GameObject* b = interactButton.get()) b->setActive(canMount);
}
