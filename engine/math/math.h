#pragma once
// Vectors and rotations for the whole game, on glm.
//
// Coordinates: y up, z forward, x right. Euler angles are degrees applied
// z first, then x, then y, so a yaw-only rotation is just the y angle and a
// turn of +90 degrees takes +z to +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
// Rotation of `degrees` about `axis` (any length but zero).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up leans towards `up`.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Normalised copy; zero stays zero.
Vec3 normalizeOrZero(const Vec3& v);
float magnitude(const Vec3& v);
float distance(const Vec3& a, const Vec3& b);
// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float lerp(float a, float b, float t); // t clamped to 0..1
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
float clamp01(float v);
// Angle in degrees between two directions, 0..180.
float angleBetween(const Vec3& a, const Vec3& b);
// Smallest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
bool isFinite(const Vec3& v);

} // namespace engine
