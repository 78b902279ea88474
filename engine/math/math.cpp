/*
 * Implements the vector, angle and quaternion helpers on top of glm. Degrees go in and out, with
 * kDeg converting at the glm and trigonometry calls. The rotation builders rest on
 * normalizeOrZero, so a direction without usable length yields the identity instead of NaN. The
 * functions keep no state and can be called in any order.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added, so this second
    // check brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

Quat angleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = normalizeOrZero(axis);
    if (n == Vec3(0.0f)) return kIdentity;
    return glm::angleAxis(degrees * kDeg, n);
}

Quat euler(float x, float y, float z) {
    return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

Vec3 eulerAngles(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element is minus the sine of x; rounding can push it just past 1, where asin would
    // return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalizeOrZero(forward);
    if (f == Vec3(0.0f)) return kIdentity;
    Vec3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward or zero, and normalising it would
    // divide by zero.
    if (glm::dot(r, r) < 1e-12f) {
        // Forward is parallel to up: any right will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 normalizeOrZero(const Vec3& v) {
    const float len2 = glm::dot(v, v);
    // The negated comparison also catches NaN, and the finite check catches components so large
    // that their squares overflow.
    if (!(len2 > 1e-20f) || !std::isfinite(len2)) return Vec3(0.0f);
    return v / std::sqrt(len2);
}

float magnitude(const Vec3& v) {
    return glm::length(v);
}
float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters when maxDelta is negative: equal points would otherwise divide by zero
    // below.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const Vec3 na = normalizeOrZero(a), nb = normalizeOrZero(b);
    if (na == Vec3(0.0f) || nb == Vec3(0.0f)) return 0.0f;
    return std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f)) / kDeg;
}

// fmod keeps the sign of the difference, so one turn of correction is enough: from 350 to 10 gives
// -340, then 20. A half turn comes out as +180 either way.
float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace engine
