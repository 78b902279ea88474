#pragma once
// Shakes its object's rotation with a random jitter that fades by a fixed
// amount per frame. When the shake ends the object keeps its last shaken
// rotation. Shake() starts (or restarts) it; the message "Shake" does too,
// so an object that knows nothing of this component can set it off.

#include "engine/core/engine.h"

class ShakeObject : public engine::Component {
  public:
    float ShakeDuration = 5.0f;                          // longest shake, seconds
    float shake_decay = 0.002f;                          // intensity lost per frame
    float shake_intensity = 0.3f;                        // starting intensity
    bool StartShake = false;                             // a shake is running
    bool ShakeOnEnable = false;                          // shake whenever the object is enabled
    engine::Quat originRotation{1.0f, 0.0f, 0.0f, 0.0f}; // rotation when the shake began
    float temp_shake_intensity = 0.0f;                   // current intensity
    float currentTime = 0.0f;                            // seconds shaken so far

    void Shake();

    void onEnable() override;
    void update() override;
    void receive(std::string_view message) override;
};
