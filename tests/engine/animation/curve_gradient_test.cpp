/*
 * Checks values that change over time: AnimationCurve for numbers and Gradient for colours. A
 * curve first wraps the time into its key range, then interpolates between the two neighbouring
 * keys by their tangents. A gradient clamps its time, works out colour and alpha from separate key
 * lists, and either blends keys or holds them. Most tests are tables of a time and the value
 * expected there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/animation_curve.h"
#include "engine/animation/gradient.h"

using namespace engine;

namespace {
// Compares each channel with a small tolerance, since blending gives rounded floats. Failures are
// reported at these lines, so loops that call it add a trace naming their case.
void expectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}
} // namespace

TEST(AnimationCurve, WrapModesApplyBeforeTheFirstKeyAndAfterTheLast) {
    struct Case {
        CurveWrap mode;
        float time;
        float value;
    };
    // The curve runs from (0, 0) to (1, 1), so each value is simply the wrapped time. Loop takes
    // 7.6 to 0.6, and PingPong mirrors 1.25 to 0.75. Loop at exactly 2.0 gives the end value 1,
    // not the start value 0.
    const Case cases[] = {
        {CurveWrap::Clamp, -0.5f, 0.0f},      {CurveWrap::Clamp, 1.5f, 1.0f},
        {CurveWrap::Loop, -0.25f, 0.75f},     {CurveWrap::Loop, 1.3f, 0.3f},
        {CurveWrap::Loop, 7.6f, 0.6f},        {CurveWrap::Loop, 2.0f, 1.0f},
        {CurveWrap::PingPong, -0.25f, 0.25f}, {CurveWrap::PingPong, 1.25f, 0.75f},
        {CurveWrap::PingPong, 2.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.time);
        AnimationCurve curve = AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
        curve.preWrapMode = c.mode;
        curve.postWrapMode = c.mode;
        EXPECT_NEAR(curve.evaluate(c.time), c.value, 1e-5f);
    }
    // The two ends wrap independently.
    AnimationCurve mixed = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 4.0f);
    // Only the front end loops: -0.5 wraps to 1.5 on a 2 s curve of slope 2, giving 3. Past the
    // end, time 3 still clamps to the last value, 4.
    mixed.preWrapMode = CurveWrap::Loop;
    EXPECT_NEAR(mixed.evaluate(-0.5f), 3.0f, 1e-5f);
    EXPECT_NEAR(mixed.evaluate(3.0f), 4.0f, 1e-5f);
}

TEST(AnimationCurve, EvaluatesBetweenKeysByTheirTangents) {
    struct Case {
        AnimationCurve curve;
        float time;
        float value;
    };
    // An infinite tangent makes a step: the curve holds 3 right up to the next key, even at 0.9.
    const float inf = std::numeric_limits<float>::infinity();
    // A key is written as time, value, arriving tangent, leaving tangent. The ease has flat ends,
    // so 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. No keys give 0, and a single key gives
    // its value at any time.
    const Case cases[] = {
        {AnimationCurve::linear(0, 2, 4, 10), 1.0f, 4.0f},
        {AnimationCurve::easeInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {AnimationCurve::easeInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // Leaving with slope 2 towards a flat arrival: overshoots a straight line.
        {AnimationCurve{{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
        {AnimationCurve{{0, 3, 0, inf}, {1, 5, 0, 0}}, 0.9f, 3.0f},
        {AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, -1}, {2, 0, -1, -1}}, 1.5f, 0.5f},
        {AnimationCurve{}, 0.3f, 0.0f},
        {AnimationCurve{{5, 7, 0, 0}}, -100.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(c.curve.evaluate(c.time), c.value, 1e-5f);
    }
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve curve;
    curve.addKey(1.0f, 10.0f);
    curve.addKey(0.0f, 0.0f);
    // addKey returns the index where the key landed, here between the keys at 0 and 1.
    EXPECT_EQ(curve.addKey(0.5f, 7.0f), 1);
    EXPECT_EQ(curve.addKey(0.5f, 5.0f), 1) << "same time replaces";
    EXPECT_EQ(curve.length(), 3u);
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 5.0f);
    // NaN has no place in a time order, so the key is refused with -1. Removing an index out of
    // range changes nothing.
    EXPECT_EQ(curve.addKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    curve.removeKey(7);
    EXPECT_EQ(curve.length(), 3u);
}

TEST(Gradient, BlendsOrHoldsKeysAndClampsTime) {
    const std::vector<GradientColorKey> colors{{Color::red(), 0.0f}, {Color::blue(), 1.0f}};
    const std::vector<GradientAlphaKey> alphas{{1.0f, 0.0f}, {0.0f, 1.0f}};
    struct Case {
        GradientMode mode;
        float time;
        Color color;
    };
    // Alpha follows its own keys: Blend at 0.25 takes a quarter of the way from red to blue and
    // from alpha 1 to 0. Fixed at 0.5 already shows the later key, blue with alpha 0.
    const Case cases[] = {
        {GradientMode::Blend, 0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
        {GradientMode::Blend, 0.25f, {0.75f, 0.0f, 0.25f, 0.75f}},
        {GradientMode::Blend, -3.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {GradientMode::Blend, 4.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {GradientMode::Fixed, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {GradientMode::Fixed, 0.5f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {GradientMode::Fixed, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.time);
        expectColor(Gradient(colors, alphas, c.mode).evaluate(c.time), c.color);
    }
    // Fixed: each key holds from the previous key up to its own time.
    Gradient steps({{Color::red(), 0.2f}, {Color::green(), 0.6f}, {Color::blue(), 1.0f}}, {},
                   GradientMode::Fixed);
    expectColor(steps.evaluate(0.1f), Color::red());
    expectColor(steps.evaluate(0.2f), Color::red());
    expectColor(steps.evaluate(0.5f), Color::green());
    // 0.7 is past green's own time of 0.6, so the next key, blue, applies.
    expectColor(steps.evaluate(0.7f), Color::blue());
}

TEST(Gradient, WithoutKeysIsWhiteAndTheDefaultIsWhiteToo) {
    expectColor(Gradient({}, {}).evaluate(0.4f), Color::white());
    expectColor(Gradient().evaluate(0.4f), Color::white());
    // The default gradient does have keys, two white ones, whereas the gradient built from empty
    // lists falls back to white.
    EXPECT_EQ(Gradient().colorKeys().size(), 2u);
    // Colour keys without alpha keys are opaque; key order does not matter.
    Gradient g({{Color::blue(), 1.0f}, {Color::red(), 0.0f}}, {});
    expectColor(g.evaluate(0.0f), Color::red());
}
