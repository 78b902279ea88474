// The software renderer's resolution governor: down when frames run long, up
// when there is room, steady in between, never below its floor or above 1.

#include "app/render_scale.h"

#include <gtest/gtest.h>

namespace {

float run(app::RenderScale& s, double ms, int windows, int fps = 60) {
    for (int i = 0; i < windows * app::RenderScale::kWindow; ++i)
        s.frameDone(ms, fps);
    return s.scale();
}

TEST(RenderScale, FollowsTheFrameBudgetWithinItsBounds) {
    app::RenderScale s;
    EXPECT_EQ(run(s, 10.0, 5), 1.0f) << "room to spare at full size stays at full size";
    const float down = run(s, 20.0, 1);
    EXPECT_LT(down, 1.0f);
    EXPECT_EQ(run(s, 12.0, 5), down) << "between the thresholds nothing changes";
    EXPECT_EQ(run(s, 40.0, 50), app::RenderScale::kMin);
    EXPECT_EQ(run(s, 5.0, 50), 1.0f);
    // The budget follows the target frame rate: 20 ms is fine at 30 per second.
    EXPECT_EQ(run(s, 20.0, 5, 30), 1.0f);
}

TEST(RenderScale, OneSlowFrameInAWindowDoesNotCount) {
    app::RenderScale s;
    for (int w = 0; w < 5; ++w)
        for (int i = 0; i < app::RenderScale::kWindow; ++i)
            s.frameDone(i == 0 ? 250.0 : 9.0, 60); // a shader compile, say
    EXPECT_EQ(s.scale(), 1.0f);
}

} // namespace

TEST(RenderScale, AFixedScaleHoldsAndTheVariableIsCheckedStrictly) {
    app::RenderScale s;
    s.fix(1.0f);
    EXPECT_EQ(run(s, 40.0, 50), 1.0f) << "long frames do not lower a fixed scale";
    s.setFixed(0.5f);
    EXPECT_EQ(s.scale(), 1.0f) << "a measurement's scale wins over the player's choice";
    app::RenderScale player; // the variable was refused, or unset
    player.setFixed(0.5f);
    EXPECT_EQ(player.scale(), 0.5f) << "the player's choice stands";
    std::string error;
    EXPECT_EQ(app::RenderScale::parse("1", error), 1.0f);
    EXPECT_EQ(app::RenderScale::parse("0.75", error), 0.75f);
    for (const char* bad : {"", "x", "1.5", "0.2", "1x", "nan"}) {
        error.clear();
        EXPECT_FALSE(app::RenderScale::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
