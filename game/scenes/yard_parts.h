#pragma once
// Small components that only the stable yard uses.
//
// - SwingGate: a gate on a hinge; the message "Open" swings it open over a
//   second and lets everything through.
// - HorseshoePickup: a horseshoe lying in the yard. The player walking over
//   it picks it up: event counter `eventId` goes up by one and a reward of
//   experience is handed out where it lay.
// - DemoRestart: a trigger the player walks through to send the
//   demonstration rider round the course again (a fresh one from its
//   template, in place of the last).
// - PetWhistle: Q (a gamepad's Y, or Whistle() from the on-screen button)
//   summons the dog next to the walking player, and shows the pet's panel
//   (its name and health bar) while the player has a pet.
// - YardSign: shows its text on the screen while the player stands near.
// - YardBack: the back key with the cursor already free (the first press
//   frees it) goes back to the main menu.

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class SwingGate : public engine::Component {
  public:
    engine::Ref<engine::GameObject> hinge; // turned about the vertical axis
    float openDegrees = 100.0f;
    bool open = false;

    void receive(std::string_view message) override;
    void update() override;

  private:
    float angle_ = 0.0f;
};

class HorseshoePickup : public engine::Component {
  public:
    int eventId = 1;
    int expGain = 20;
    void onTriggerEnter(engine::Collider& other) override;
};

class DemoRestart : public engine::Component {
  public:
    engine::ObjectTemplate rider;
    engine::Ref<engine::GameObject> current;
    engine::Vec3 startPosition{0.0f};
    engine::Quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int restarts = 0;

    void onTriggerEnter(engine::Collider& other) override;
    void Restart();
};

class PetWhistle : public engine::Component {
  public:
    engine::ObjectTemplate summon; // the summoning object (it makes the pet)
    engine::Ref<engine::GameObject> petPanel;
    engine::Ref<engine::Image> petHealth;
    engine::Ref<engine::Text> petName;
    void update() override;
    void Whistle() { requested_ = true; }

  private:
    bool requested_ = false;
};

class YardBack : public engine::Component {
  public:
    void update() override;

  private:
    bool wasFree_ = false; // the cursor was free before this frame's press
};

class YardSign : public engine::Component {
  public:
    std::string text;
    float near = 7.0f; // metres
    void onGui(engine::Gui& gui) override;
};
