#pragma once
// Drives the walking player's legacy clips from the stick: right, left, run,
// back or idle (sideways input wins, with a 0.1 dead band), cross-faded over
// 0.2 seconds while the player is on the ground. The run and walk buttons
// change how fast the run and strafe clips play, not how fast the player
// goes. It tells the attack component, before the first frame, that this
// character is animated through legacy clips (already when it is created, so
// that the movement controller reads it whatever order they start in).
//
// UpperBodyAnimationMixC restricts a list of clips to the upper body once,
// before the first frame, so that they can play over the walking clips.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class ClipPlayer;
}

class PlayerAnimationC : public engine::Component {
  public:
    // ---- configuration ----
    float runMaxAnimationSpeed = 1.5f;
    float backMaxAnimationSpeed = 1.0f;
    std::string idle = "idle";
    std::string run = "run";
    std::string right = "right";
    std::string left = "left";
    std::string back = "back";
    std::string hurt;       // optional
    std::string doubleJump; // optional
    engine::Ref<engine::GameObject> runBtn;
    engine::Ref<engine::GameObject> walkBtn;

    // ---- state ----
    static inline bool isRunning = false;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> mainModel;

    void awake() override;
    void start() override;
    void update() override;

    void AnimationSpeedSet();
    void runBtnPressed();
    void walkBtnPressed();
    void DoubleJumpAnimation();

  private:
    void takeModel();
    engine::ClipPlayer* clips() const;
};

class UpperBodyAnimationMixC : public engine::Component {
  public:
    engine::Ref<engine::GameObject> mainModel; // the status component's main model when unset
    engine::Ref<engine::GameObject> upperBody; // the upper-body bone
    // Clip names; an empty entry ends the list.
    std::vector<std::string> animationFile{std::string()};

    void start() override;
};
