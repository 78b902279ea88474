/*
 * Turns a camera's settings and its object's transform into view and projection matrices, rays and
 * screen points, and finds the cameras in use. The constructor and destructor keep a process-wide
 * list, which main() and allCameras() filter on each call. Aspect and pixel conversions read the
 * Screen size every time, so nothing needs refreshing after a resize.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"

namespace engine {

namespace {
// Every camera alive, in the order made, so the lookups below answer in
// creation order however often cameras are switched on and off.
std::vector<Camera*>& cameras() {
    // Built on first use, so the list exists before the first camera registers itself.
    static std::vector<Camera*> all;
    return all;
}
} // namespace

Camera::Camera() {
    cameras().push_back(this);
}

Camera::~Camera() {
    auto& list = cameras();
    // Erasing in place keeps the remaining cameras in creation order, which main() relies on.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::setFieldOfView(float degrees) {
    // std::clamp would pass a NaN through, so the old angle is kept instead.
    if (!(degrees == degrees)) return; // NaN
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

float Camera::aspect() const {
    const float w = static_cast<float>(Screen::width()) * viewport.z;
    const float h = static_cast<float>(Screen::height()) * viewport.w;
    // A 1920x1080 screen with a viewport half as wide gives 960 / 1080 = 0.89. Zero height answers
    // 1 rather than dividing by zero.
    return h > 0.0f ? w / h : 1.0f;
}

Ray Camera::screenPointToRay(const Vec2& pixel) const {
    const float w = static_cast<float>(Screen::width()) * viewport.z;
    const float h = static_cast<float>(Screen::height()) * viewport.w;
    const float left = static_cast<float>(Screen::width()) * viewport.x;
    const float bottom = static_cast<float>(Screen::height()) * viewport.y;
    // Maps the viewport to -1..1: with left 960 and w 960, pixel 1440 gives 2 * 480 / 960 - 1 = 0,
    // the middle. An empty viewport also counts as the middle.
    const float nx = w > 0.0f ? 2.0f * (pixel.x - left) / w - 1.0f : 0.0f;
    const float ny = h > 0.0f ? 2.0f * (pixel.y - bottom) / h - 1.0f : 0.0f;
    const Transform& t = transform();
    const Quat q = t.rotation();
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel shifts the origin and leaves the direction
        // alone.
        const Vec3 local{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return {t.position() + q * local, q * kForward};
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const Vec3 local{nx * tanHalf * aspect() * nearClipPlane, ny * tanHalf * nearClipPlane,
                     nearClipPlane};
    // The offset from the eye to the near plane is also the ray's direction, so nearClipPlane must
    // not be zero here.
    return {t.position() + q * local, glm::normalize(q * local)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 c = Vec3(viewMatrix() * Vec4(world, 1.0f));
    float nx = 0.0f;
    float ny = 0.0f;
    if (orthographic) {
        nx = c.x / (orthographicSize * aspect());
        ny = c.y / orthographicSize;
    } else if (c.z != 0.0f) {
        // Behind the camera c.z is negative and flips both signs, so callers must check the
        // returned z before using x and y.
        const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
        nx = c.x / (c.z * tanHalf * aspect());
        ny = c.y / (c.z * tanHalf);
    }
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    return {sw * viewport.x + (nx + 1.0f) * 0.5f * sw * viewport.z,
            sh * viewport.y + (ny + 1.0f) * 0.5f * sh * viewport.w, c.z};
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out on purpose: a scaled object must not stretch the view.
    const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float hh = orthographicSize;
        const float hw = hh * aspect();
        // The left-handed form matches a camera that looks along +z.
        return glm::orthoLH_NO(-hw, hw, -hh, hh, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
    for (Camera* c : cameras())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag(kMainCameraTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Has to be stable, or cameras of equal depth could swap their drawing order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

} // namespace engine
