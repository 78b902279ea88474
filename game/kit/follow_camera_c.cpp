#include "game/kit/follow_camera_c.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {
bool selfSteering(const GameObject& g) {
    return g.compareTag("Mount");
}
} // namespace

void FollowCameraC::start() {
    snapBehind();
}

void FollowCameraC::snapBehind() {
    if (GameObject* t = target.get()) yaw = t->transform().eulerAngles().y;
    lookInputTime_ = 1.0e9f;
}

void FollowCameraC::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = Time::unscaledDeltaTime() * (Time::timeScale() > 0.0f ? 1.0f : 0.0f);

    // Looking around.
    float dx = 0.0f, dy = 0.0f;
    const bool mouseLook = VirtualInput::cursorLockState() == CursorLockMode::Locked ||
                           VirtualInput::getMouseButton(1);
    if (mouseLook) {
        dx += VirtualInput::getAxis("Mouse X") * mouseSpeed;
        dy += VirtualInput::getAxis("Mouse Y") * mouseSpeed;
    }
    for (int i = 0; i < VirtualInput::touchCount(); ++i) {
        const Touch touch = VirtualInput::getTouch(i);
        if (touch.phase == TouchPhase::Moved &&
            touch.position.y > static_cast<float>(Screen::height()) * 0.4f) {
            dx += touch.deltaPosition.x * touchSpeed;
            dy += touch.deltaPosition.y * touchSpeed;
        }
    }
    if (dx != 0.0f || dy != 0.0f) lookInputTime_ = 0.0f;
    lookInputTime_ += dt;
    yaw += dx;
    pitch = std::clamp(pitch - dy, minPitch, maxPitch);

    // The target may be a point on the character (an aiming zoom point): the
    // character itself is its root.
    Transform& tt = t->transform();
    Transform& body = tt.root();
    if (selfSteering(body.gameObject())) {
        // A mount steers itself by this camera: swing in behind it, unless
        // the player has just looked around.
        if (lookInputTime_ > 1.0f) {
            const float k = std::clamp(behindDamping * dt, 0.0f, 1.0f);
            yaw += deltaAngle(yaw, body.eulerAngles().y) * k;
        }
    } else {
        const bool moving = VirtualInput::getAxis("Horizontal") != 0.0f ||
                            VirtualInput::getAxis("Vertical") != 0.0f;
        if (lockOn || moving) body.setRotation(euler(0.0f, yaw, 0.0f));
    }

    // Placing the camera, in front of any wall between it and the look point.
    const Vec3 pivot = tt.position() + Vec3(0.0f, targetHeight, 0.0f);
    const float wanted = lockOn                            ? lockOnDistance
                         : selfSteering(body.gameObject()) ? mountDistance
                                                           : distance;
    const Vec3 back = euler(pitch, yaw, 0.0f) * Vec3(0.0f, 0.0f, -1.0f);
    float d = wanted;
    if (RaycastHit hit = Physics::raycast(pivot, back, wanted + wallMargin, collisionMask))
        d = std::max(0.2f, hit.distance - wallMargin);
    currentDistance = d;
    transform().setPosition(pivot + back * d);
    transform().lookAt(pivot);
}
