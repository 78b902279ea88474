#pragma once
// A camera: perspective (or orthographic) view from its object's transform,
// looking along the object's forward (+z), y up.
//
// Pixels follow the Screen convention: (0, 0) is the bottom-left corner of
// the screen, x to the right, y up. The viewport is a part of the screen in
// 0..1 units (x, y of its bottom-left corner, width, height), so a minimap
// camera can take a corner.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/color.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Vertical field of view in degrees, kept within 1..179.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in increasing depth; later ones over earlier ones.
    float depth = 0.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in metres
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    // The object layers it draws: bit n draws layer n (every layer at first),
    // so a minimap camera can show markers that the riding camera leaves out.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    bool drawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0;
    }

    // Width over height of the viewport on the current screen.
    float aspect() const;
    // From the near plane through the pixel; through the screen centre it
    // runs along the camera's forward.
    Ray screenPointToRay(const Vec2& pixel) const;
    // Pixel x and y, and in z the distance in front of the camera along its forward.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Mat4 viewMatrix() const;
    // Clip space of -1..1 in x, y and z (the OpenGL convention).
    Mat4 projectionMatrix() const;

    // The enabled camera on an active object tagged "MainCamera" (the first
    // made, when there are several), or null.
    static Camera* main();
    // Every enabled camera on an active object, in increasing depth (ties in
    // the order they were made).
    static std::vector<Camera*> allCameras();

    Camera();
    ~Camera() override;

  private:
    float fieldOfView_ = 60.0f;
};

} // namespace engine
