/*
 * Checks the ghost recording by itself, without an engine or a race. A made-up ride is encoded to
 * bytes and decoded again, and the result is held against the original for size and accuracy. The
 * same bytes, damaged in one place at a time, must then be refused with a reason. Looking up a
 * pose by time is tested separately on a ride of two poses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/race/ghost_run.h"

namespace {

// A lap-like ride: a long loop at racing speed with a jump, 70 s of steps.
GhostRun sampleRide() {
    GhostRun run;
    run.level = 3;
    for (int i = 0; i < 3500; ++i) {
        const float t = static_cast<float>(i) * run.stepSeconds;
        // The angle grows by 0.15 a second, which is 15 m/s at this radius, and reaches about 10.5
        // radians. The heading therefore climbs to about 691 degrees without wrapping, and the
        // round trip must give it back unwrapped, as the test subtracts headings directly.
        const float angle = t * 0.15f; // radians along a 100 m radius loop
        // Every 9 s, a half sine lasting 0.6 s lifts the ride by up to 4 * 0.4 = 1.6 m.
        const float jump = std::fmod(t, 9.0f) < 0.6f
                               ? 4.0f * std::sin(std::fmod(t, 9.0f) / 0.6f * 3.14159f) * 0.4f
                               : 0.0f;
        run.poses.push_back({{100.0f * std::sin(angle), 0.5f + jump, 100.0f * std::cos(angle)},
                             90.0f + angle * 57.29578f});
    }
    return run;
}

} // namespace

TEST(GhostRun, RoundTripsWithinACentimetreAndATenthOfADegreeInAFewKilobytes) {
    const GhostRun run = sampleRide();
    const auto bytes = encodeGhost(run);
    // That is about 2.3 bytes for each of 3500 poses, against 16 for four plain floats.
    EXPECT_LT(bytes.size(), 8u * 1024u) << "a 70 s ride should take a few kilobytes";
    std::string error;
    const auto back = decodeGhost(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->level, 3);
    ASSERT_EQ(back->poses.size(), run.poses.size());
    float worst = 0.0f, worstHeading = 0.0f;
    for (std::size_t i = 0; i < run.poses.size(); ++i) {
        // Each pose is compared with its original, not with its neighbour, so rounding errors that
        // add up along the ride would show.
        worst = std::max(worst, glm::length(back->poses[i].position - run.poses[i].position));
        worstHeading =
            std::max(worstHeading, std::fabs(back->poses[i].heading - run.poses[i].heading));
    }
    EXPECT_LE(worst, 0.01f);
    EXPECT_LE(worstHeading, 0.06f);
}

TEST(GhostRun, PoseBetweenStepsIsInterpolatedAndHeldAfterTheEnd) {
    GhostRun run;
    // The poses are one step of 0.02 s apart, so 0.01 s is halfway: x 0.5 and heading 5. Times
    // before the start or past the end hold the nearest pose.
    run.poses = {{{0, 0, 0}, 0}, {{1, 0, 0}, 10}};
    EXPECT_FLOAT_EQ(run.at(0.01f).position.x, 0.5f);
    EXPECT_FLOAT_EQ(run.at(0.01f).heading, 5.0f);
    EXPECT_FLOAT_EQ(run.at(5.0f).position.x, 1.0f);
    EXPECT_FLOAT_EQ(run.at(-1.0f).position.x, 0.0f);
}

TEST(GhostRun, DamagedFilesAreRefusedWithAReason) {
    const auto good = encodeGhost(sampleRide());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", {good.begin(), good.begin() + 12}});
    cases.push_back(
        {"cut in the poses", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    cases.push_back({"wrong start", wrongMagic});
    auto huge = good;
    // Reserving room for this count before comparing it with the bytes present would ask for tens
    // of gigabytes. All four bytes are equal, so their order does not matter.
    huge[14] = huge[15] = huge[16] = huge[17] = 0xFF; // four billion poses
    cases.push_back({"absurd pose count", huge});
    auto trailing = good;
    trailing.push_back(0x00);
    cases.push_back({"bytes after the end", trailing});
    auto badStep = good;
    // A NaN fails every ordered comparison, so a plain test for a step of zero or less would let
    // it through.
    badStep[10] = badStep[11] = badStep[12] = badStep[13] = 0xFF; // a NaN step
    cases.push_back({"NaN step", badStep});
    auto unknown = good;
    unknown[34] = 0x90; // the first code after the header: one no pose uses
    cases.push_back({"unknown code", unknown});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeGhost(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
