#include "game/mount/stamina_and_speed_controller.h"

#include <algorithm>

#include "game/mount/mount_controller_c.h"

using namespace engine;

float StaminaAndSpeedController::easing(float fixedStep) {
    return std::clamp(fixedStep * 2.5f, 0.0f, 1.0f);
}

void StaminaAndSpeedController::update() {
    const MountControllerC* m = MountControllerC::ins.get();
    if (!m) return; // no live mount (between scenes): the bars stay as they are
    const float t = easing(Time::fixedDeltaTime());
    auto ease = [t](Image& bar, float target) {
        bar.setFillAmount(bar.fillAmount() + (target - bar.fillAmount()) * t);
    };
    // Stamina only moves while it is below full, so the bar stops wherever the
    // easing had it when the stamina came back (often a hair short of full).
    if (Image* bar = StaminaBar.get(); bar && m->MaxStamina > 0.0f && m->Stamina < m->MaxStamina)
        ease(*bar, m->Stamina / m->MaxStamina);
    // Speed only between cruising and top speed: while the mount eases off
    // below cruising the bar holds where it was.
    const float v = m->speed();
    if (Image* bar = SpeedBar.get();
        bar && m->MaxRunSpeed > 0.0f && v >= m->runSpeed && v <= m->MaxRunSpeed)
        ease(*bar, v / m->MaxRunSpeed);
}
