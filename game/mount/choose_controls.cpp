#include "game/mount/choose_controls.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/input/virtual_input.h"

using namespace engine;

void ChooseControls::start() {
    config_ = AutoInputConfig{};
    InputConfig = &config_;
    AutoInputConfig::current = InputConfig;
}

void ChooseControls::onDestroy() {
    if (AutoInputConfig::current == &config_) AutoInputConfig::current = nullptr;
}

void ChooseControls::ActivateTilt(bool val) {
    if (InputConfig) {
        // true: the configuration works only in mobile mode; false: it is off there.
        InputConfig->activeInMobileMode = val;
        InputConfig->tiltSteering = val;
    }
    if (GameObject* b = StartBtn.get()) b->setActive(true);
}

void TiltSteering::update() {
    static const InputSource source = VirtualInput::newSource();
    const AutoInputConfig* config = AutoInputConfig::current;
    if (!config || !config->tiltSteering || !VirtualInput::mousePresent()) {
        VirtualInput::setAxis("Horizontal", 0.0f, source);
        return;
    }
    const float half = static_cast<float>(Screen::width()) * 0.5f;
    const float offset = (VirtualInput::mousePosition().x - half) / (half * fullLockFraction);
    // A small dead zone around the centre so a resting hand rides straight.
    const float axis = std::abs(offset) < 0.08f ? 0.0f : std::clamp(offset, -1.0f, 1.0f);
    VirtualInput::setAxis("Horizontal", axis, source);
}
