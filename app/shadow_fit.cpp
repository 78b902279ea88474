#include "app/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The sun's right, up and forward axes.
void lightAxes(const engine::Vec3& lightDir, engine::Vec3& x, engine::Vec3& y, engine::Vec3& z) {
    z = engine::normalizeOrZero(lightDir) == engine::Vec3(0.0f) ? engine::kDown
                                                                : engine::normalizeOrZero(lightDir);
    const engine::Vec3 helper = std::abs(z.y) > 0.99f ? engine::Vec3(1, 0, 0) : engine::kUp;
    x = glm::normalize(glm::cross(helper, z));
    y = glm::cross(z, x);
}

// A map of half side `r` round `lightSpace` (already in whole texels sideways).
ShadowFit fitAt(const engine::Vec3& lightSpace, float r, const engine::Vec3& lightDir, int mapSize,
                float reachBehind) {
    engine::Vec3 x, y, z;
    lightAxes(lightDir, x, y, z);
    const engine::Vec3 snapped = x * lightSpace.x + y * lightSpace.y + z * lightSpace.z;

    // Rows: light-space x and y over the sphere to -1..1, and depth along the
    // light from reachBehind in front of the sphere to its far side.
    const float zNear = -r - reachBehind, zFar = r;
    engine::Mat4 m(0.0f);
    for (int i = 0; i < 3; ++i) {
        m[i][0] = x[i] / r;
        m[i][1] = y[i] / r;
        m[i][2] = 2.0f * z[i] / (zFar - zNear);
    }
    m[3][0] = -glm::dot(snapped, x) / r;
    m[3][1] = -glm::dot(snapped, y) / r;
    m[3][2] = (-2.0f * glm::dot(snapped, z) - (zFar + zNear)) / (zFar - zNear);
    m[3][3] = 1.0f;
    ShadowFit f;
    f.lightViewProj = m;
    const engine::Mat4 bias = glm::translate(engine::Mat4(1.0f), engine::Vec3(0.5f)) *
                              glm::scale(engine::Mat4(1.0f), engine::Vec3(0.5f));
    f.lookup = bias * m;
    f.texelMetres = 2.0f * r / static_cast<float>(mapSize);
    f.centre = snapped;
    f.radius = r;
    f.lightSpace = lightSpace;
    f.lightDir = z;
    return f;
}

} // namespace

ShadowFit fitShadow(const engine::Vec3 (&corners)[8], const engine::Vec3& lightDir, int mapSize,
                    float reachBehind) {
    engine::Vec3 c(0.0f);
    for (const auto& p : corners)
        c += p;
    c /= 8.0f;
    float r = 0.0f;
    for (const auto& p : corners)
        r = std::max(r, glm::distance(p, c));
    // Whole metres: rounding error in the corners never changes the size.
    r = std::ceil(r);

    engine::Vec3 x, y, z;
    lightAxes(lightDir, x, y, z);
    // The centre moves in whole texels across the map.
    const float texel = 2.0f * r / static_cast<float>(mapSize);
    const engine::Vec3 at(std::floor(glm::dot(c, x) / texel) * texel,
                          std::floor(glm::dot(c, y) / texel) * texel, glm::dot(c, z));
    return fitAt(at, r, lightDir, mapSize, reachBehind);
}

ShadowFit widenShadow(const ShadowFit& fit, float cover, int mapSize, float reachBehind) {
    ShadowFit wide = fitAt(fit.lightSpace, fit.radius * cover, fit.lightDir, mapSize, reachBehind);
    wide.windowHalf = 0.5f / cover;
    return wide;
}

bool holdsShadow(ShadowFit& outer, const ShadowFit& inner) {
    if (outer.lightDir != inner.lightDir ||
        std::abs(outer.texelMetres - inner.texelMetres) > 1e-4f * inner.texelMetres)
        return false;
    const engine::Vec3 d = glm::abs(inner.lightSpace - outer.lightSpace);
    if (std::max({d.x, d.y, d.z}) > outer.radius - inner.radius) return false;
    const engine::Vec3 at = engine::Vec3(outer.lookup * engine::Vec4(inner.centre, 1.0f));
    outer.windowCentre = engine::Vec2(at);
    outer.windowHalf = 0.5f * inner.radius / outer.radius;
    return true;
}

} // namespace app
