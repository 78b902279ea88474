#pragma once
// The goal tray's toggle: slides the tray with the level's goals out of the
// way and back (the tray's animator plays "QuestSlide" to close it and
// "QuestSlideR" to open it), and 1.5 s of game time later swaps the picture
// on its button to match.

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"

class questOpenClose : public engine::Component {
  public:
    // Game seconds before the button's picture follows the tray.
    static constexpr float kSwapDelay = 1.5f;

    // ---- configuration ----
    // [0] the button's picture while the tray is open, [1] while it is closed.
    std::string questTray[2];
    engine::Ref<engine::Button> openCloseBtn;

    // ---- state ----
    engine::Ref<engine::Animator> anim; // the tray's own, taken before the first frame
    bool isOpen = true;

    void start() override;

    // The tray button.
    void OpenClose();

  private:
    engine::Sequence wait(int x);
};

// Moves the tray between its open and closed places as its animator's
// "QuestSlide" and "QuestSlideR" states run (the slide the animator drives).
class QuestTraySlide : public engine::Component {
  public:
    engine::Vec2 openAt{0.0f};   // anchored position while open
    engine::Vec2 closedAt{0.0f}; // and while closed

    void lateUpdate() override;
};
