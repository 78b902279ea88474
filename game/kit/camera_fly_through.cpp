/*
 * Moves the object along a closed chain of straight legs while its view eases towards one point.
 * The place on the path is leg_ plus along_, the metres covered on that leg. Enabling restarts
 * both, while travelled_ keeps adding up.
 */
#include "game/kit/camera_fly_through.h"

#include "engine/ui/accessibility.h"

using namespace engine;

void CameraFlyThrough::onEnable() {
    leg_ = 0;
    along_ = 0.0f;
    if (!points.empty()) {
        transform().setPosition(points.front());
        transform().lookAt(lookAt);
    }
}

void CameraFlyThrough::update() {
    // Reduced motion: the view holds where the flight begins.
    if (points.size() < 2 || Accessibility::reducedMotion()) return;
    // Unscaled: the flight goes on behind a paused or slowed race menu too.
    float step = speed * Time::unscaledDeltaTime();
    travelled_ += step;
    // A long step spills over: 5 m with 3 m left on the leg goes 2 m into the next. The guard ends
    // the loop when all points coincide, since zero-length legs use up no step.
    for (int guard = 0; guard < 64 && step > 0.0f; ++guard) {
        const Vec3& a = points[leg_];
        const Vec3& b = points[(leg_ + 1) % points.size()];
        const float len = distance(a, b);
        if (along_ + step < len) {
            along_ += step;
            step = 0.0f;
        } else {
            step -= len - along_;
            along_ = 0.0f;
            leg_ = (leg_ + 1) % points.size();
        }
    }
    const Vec3& a = points[leg_];
    const Vec3& b = points[(leg_ + 1) % points.size()];
    const float len = distance(a, b);
    transform().setPosition(len > 0.0f ? a + (b - a) * (along_ / len) : a);
    const Quat look = lookRotation(lookAt - transform().position());
    transform().setRotation(slerp(transform().rotation(), look, 2.0f * Time::unscaledDeltaTime()));
}
