#include "app/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace app {

ShadowFit fitShadow(const engine::Vec3 (&corners)[8], const engine::Vec3& lightDir, int mapSize,
                    float reachBehind) {
    ShadowFit f;
    engine::Vec3 c(0.0f);
    for (const auto& p : corners)
        c += p;
    c /= 8.0f;
    float r = 0.0f;
    for (const auto& p : corners)
        r = std::max(r, glm::distance(p, c));
    // Whole metres: rounding error in the corners never changes the size.
    r = std::ceil(r);

    const engine::Vec3 z = engine::normalizeOrZero(lightDir) == engine::Vec3(0.0f)
                               ? engine::kDown
                               : engine::normalizeOrZero(lightDir);
    const engine::Vec3 helper = std::abs(z.y) > 0.99f ? engine::Vec3(1, 0, 0) : engine::kUp;
    const engine::Vec3 x = glm::normalize(glm::cross(helper, z));
    const engine::Vec3 y = glm::cross(z, x);

    // The centre moves in whole texels across the map.
    const float texel = 2.0f * r / static_cast<float>(mapSize);
    const float cx = std::floor(glm::dot(c, x) / texel) * texel;
    const float cy = std::floor(glm::dot(c, y) / texel) * texel;
    const float cz = glm::dot(c, z);
    const engine::Vec3 snapped = x * cx + y * cy + z * cz;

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
    f.lightViewProj = m;
    const engine::Mat4 bias = glm::translate(engine::Mat4(1.0f), engine::Vec3(0.5f)) *
                              glm::scale(engine::Mat4(1.0f), engine::Vec3(0.5f));
    f.lookup = bias * m;
    f.texelMetres = texel;
    f.centre = snapped;
    f.radius = r;
    return f;
}

} // namespace app
