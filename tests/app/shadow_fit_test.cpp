// The sun's shadow map fit: the same size however the camera turns, moved in
// whole texels, and covering the view slice it was fitted to.

#include "app/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

// Corners of a view slice 0.3..55 m ahead of `eye`, turned by `yawDegrees`.
void slice(const Vec3& eye, float yawDegrees, Vec3 (&out)[8]) {
    const float a = glm::radians(yawDegrees);
    const Vec3 fwd(std::sin(a), 0.0f, std::cos(a)), right(std::cos(a), 0.0f, -std::sin(a));
    int k = 0;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f})
            for (float d : {0.3f, 55.0f})
                out[k++] = eye + fwd * d + right * (x * d * 1.03f) + Vec3(0, y * d * 0.58f, 0);
}

float along(const app::ShadowFit& f, const Vec3& p, int row) {
    const engine::Vec4 c = f.lightViewProj * engine::Vec4(p, 1.0f);
    return c[row];
}

TEST(ShadowFit, StaysTheSameSizeAndMovesInWholeTexels) {
    const Vec3 sun = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));
    Vec3 c[8];
    slice({10, 3, 20}, 0.0f, c);
    const app::ShadowFit a = app::fitShadow(c, sun, 2048, 100.0f);
    for (float yaw : {17.0f, 90.0f, 211.0f}) {
        slice({10, 3, 20}, yaw, c);
        EXPECT_EQ(app::fitShadow(c, sun, 2048, 100.0f).radius, a.radius) << yaw;
    }
    // A small step of the camera moves the map by whole texels: a fixed
    // point of the world lands on the same spot within a texel.
    const Vec3 ground(12.3f, 0.0f, 41.7f);
    for (float step : {0.01f, 0.037f, 0.5f, 3.3f}) {
        slice({10 + step, 3, 20 + step * 0.5f}, 0.0f, c);
        const app::ShadowFit b = app::fitShadow(c, sun, 2048, 100.0f);
        for (int row : {0, 1}) {
            const float texels = (along(b, ground, row) - along(a, ground, row)) * 1024.0f;
            EXPECT_NEAR(texels, std::round(texels), 1e-2f) << step << " row " << row;
        }
    }
}

TEST(ShadowFit, CoversTheSliceAndCastersTowardsTheSun) {
    const Vec3 sun = glm::normalize(Vec3(-0.3f, -1.0f, 0.2f));
    Vec3 c[8];
    slice({-40, 2, 5}, 63.0f, c);
    const app::ShadowFit f = app::fitShadow(c, sun, 1024, 100.0f);
    auto inside = [&](const Vec3& p) {
        const engine::Vec4 q = f.lightViewProj * engine::Vec4(p, 1.0f);
        return std::abs(q.x) <= 1.0f && std::abs(q.y) <= 1.0f && std::abs(q.z) <= 1.0f;
    };
    for (const Vec3& p : c)
        EXPECT_TRUE(inside(p));
    // A tree top 60 m up towards the sun from a corner still casts into the view.
    EXPECT_TRUE(inside(c[1] - sun * 60.0f));
    // Nearer the sun is nearer in the map's depth.
    const engine::Vec4 lookNear = f.lookup * engine::Vec4(c[1] - sun * 5.0f, 1.0f);
    const engine::Vec4 lookFar = f.lookup * engine::Vec4(c[1], 1.0f);
    EXPECT_LT(lookNear.z, lookFar.z);
    EXPECT_GE(lookFar.z, 0.0f);
    EXPECT_LE(lookFar.z, 1.0f);
}

} // namespace

namespace {

// The wider map that stays put: it holds the fit as the camera moves about
// inside it, with the same texels, and shows exactly the fit's part of it.
TEST(ShadowFit, AWiderMapHoldsTheFitWithTheSameTexelsTillTheCameraLeavesIt) {
    const Vec3 sun = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));
    Vec3 c[8];
    slice({10, 3, 20}, 30.0f, c);
    const app::ShadowFit first = app::fitShadow(c, sun, 2048, 100.0f);
    app::ShadowFit wide = app::widenShadow(first, 1.5f, 3072, 100.0f);
    EXPECT_FLOAT_EQ(wide.texelMetres, first.texelMetres);

    struct Case {
        Vec3 eye;
        float yaw;
        bool held;
    };
    const float margin = wide.radius - first.radius; // metres the fit may wander
    const Case cases[] = {
        {{10, 3, 20}, 30.0f, true},
        {{10.37f, 3, 21.1f}, 30.0f, true},          // a step along
        {{10, 3, 20}, 55.0f, true},                 // a turn
        {{10 + margin * 0.5f, 3, 20}, 30.0f, true}, // well inside
        {{10 + margin * 3.0f, 3, 20}, 30.0f, false},
        {{10, 3, 20 - margin * 3.0f}, 30.0f, false},
    };
    const Vec3 ground(14.3f, 0.0f, 37.7f);
    for (const Case& k : cases) {
        slice(k.eye, k.yaw, c);
        const app::ShadowFit need = app::fitShadow(c, sun, 2048, 100.0f);
        ASSERT_EQ(app::holdsShadow(wide, need), k.held) << k.eye.x << " " << k.eye.z;
        if (!k.held) continue;
        // The window is the fit: a point in the fit's map at u lies at
        // centre + (u - 0.5) * 2 * half in the wide map, depth kept in order.
        const engine::Vec4 inFit = need.lookup * engine::Vec4(ground, 1.0f);
        const engine::Vec4 inWide = wide.lookup * engine::Vec4(ground, 1.0f);
        for (int row : {0, 1})
            EXPECT_NEAR(wide.windowCentre[row] + (inFit[row] - 0.5f) * 2.0f * wide.windowHalf,
                        inWide[row], 1e-5f);
        // Both maps' texels line up, so a shadow edge does not move when
        // the picture of what stands still is reused.
        for (int row : {0, 1}) {
            const float texels = (inWide[row] - inFit[row] * 2048.0f / 3072.0f) * 3072.0f;
            EXPECT_NEAR(texels, std::round(texels), 2e-2f) << row;
        }
    }
    // Another sun, or a view of another size, needs a map of its own.
    slice({10, 3, 20}, 30.0f, c);
    EXPECT_FALSE(app::holdsShadow(
        wide, app::fitShadow(c, glm::normalize(sun + Vec3(0.01f, 0, 0)), 2048, 100.0f)));
    EXPECT_FALSE(app::holdsShadow(wide, app::fitShadow(c, sun, 1024, 100.0f)));
}

} // namespace
