#pragma once
// The control choice on the race's instruction panel: buttons or tilt.
// Choosing either shows the start button.
//
// On the desktop "tilt" steers with the mouse: the pointer's horizontal
// distance from the screen centre is the steering axis (a gamepad's stick
// steers either way).

#include "engine/core/engine.h"

// The input layer's automatic-input configuration: which steering the live
// controls use. The rig reads `tiltSteering` from the one current config.
struct AutoInputConfig {
    bool activeInMobileMode = true;
    bool tiltSteering = false;
    static inline AutoInputConfig* current = nullptr;
};

class ChooseControls : public engine::Component {
  public:
    engine::Ref<engine::GameObject> StartBtn;
    AutoInputConfig* InputConfig = nullptr;

    void start() override;
    void onDestroy() override;
    void ActivateTilt(bool val);

  private:
    AutoInputConfig config_;
};

// Feeds the steering axis from the mouse while tilt steering is chosen.
class TiltSteering : public engine::Component {
  public:
    // Pointer offset (as a fraction of half the screen width) that steers fully.
    float fullLockFraction = 0.6f;
    void update() override;
};
