#include <gtest/gtest.h>

#include <cmath>

#include "game/content/track.h"

using engine::Vec3;

TEST(TrackTest, CircleThroughFourPointsMeasuresItsCircumference) {
    const float r = 100.0f;
    std::vector<Vec3> points;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 2 * 3.14159265f / 12;
        points.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    Track t(points);
    EXPECT_NEAR(t.length(), 2 * 3.14159265f * r, 2 * 3.14159265f * r * 0.02f);
    // Wraps both ways and stays on the loop.
    for (float d : {0.0f, 10.0f, t.length() / 2, t.length() + 10.0f, -10.0f}) {
        const Vec3 p = t.pointAt(d);
        EXPECT_NEAR(std::hypot(p.x, p.z), r, r * 0.01f) << d;
        EXPECT_NEAR(t.distanceOf(p), std::fmod(std::fmod(d, t.length()) + t.length(), t.length()),
                    1.0f)
            << d;
    }
}

TEST(TrackTest, DirectionsFollowTheRidingOrder) {
    // A rectangle ridden clockwise seen from above: +z, then +x, then -z, then -x.
    Track t({{0, 0, 0}, {0, 0, 200}, {100, 0, 200}, {100, 0, 0}});
    const float quarter = t.distanceOf({0, 0, 100});
    EXPECT_NEAR(t.directionAt(quarter).z, 1.0f, 0.05f);
    EXPECT_NEAR(t.headingAt(quarter), 0.0f, 3.0f);
    EXPECT_NEAR(t.rightAt(quarter).x, 1.0f, 0.05f);
    EXPECT_NEAR(t.headingAt(t.distanceOf({50, 0, 200})), 90.0f, 3.0f);
    EXPECT_GT(t.turnAhead(t.distanceOf({0, 0, 180}), 40.0f), 30.0f) << "a right-hand corner ahead";
}

TEST(TrackTest, TooFewPointsIsAnError) {
    EXPECT_THROW(Track({{0, 0, 0}, {1, 0, 0}}), std::invalid_argument);
}

TEST(TrackTest, ALocalSearchAgreesWithTheWholeLoopNearTheHintAndAcrossTheStart) {
    Track t({{0, 0, 0}, {0, 0, 200}, {100, 0, 200}, {100, 0, 0}});
    for (float d = 0.0f; d < t.length(); d += 7.3f) {
        const Vec3 p = t.pointAt(d) + t.rightAt(d) * 2.0f;
        for (float hint : {d - 20.0f, d + 25.0f})
            EXPECT_NEAR(t.distanceOf(p, hint, 30.0f), t.distanceOf(p), 1e-3f) << d << " " << hint;
    }
}

TEST(TrackTest, TheBucketsFindTheSegmentAWalkOverEverySegmentFinds) {
    // A loop that doubles back on itself, so a point has near candidates on
    // several stretches; points on it, beside it, between stretches, and far
    // off the buckets on every side.
    Track t({{0, 0, 0}, {0, 0, 120}, {30, 0, 150}, {10, 0, 60}, {60, 0, 130}, {80, 0, -20}});
    for (float x = -300.0f; x <= 380.0f; x += 3.7f)
        for (float z = -320.0f; z <= 450.0f; z += 4.1f) {
            const Vec3 p(x, 5.0f, z);
            ASSERT_EQ(t.distanceOf(p), t.distanceOfByEverySegment(p)) << x << " " << z;
        }
    for (float d = 0.0f; d < t.length(); d += 0.9f)
        ASSERT_EQ(t.distanceOf(t.pointAt(d)), t.distanceOfByEverySegment(t.pointAt(d))) << d;
    // Very far off, and not a number: the same answer, at once.
    for (const Vec3 p : {Vec3(1e7f, 0, -3e6f), Vec3(std::nanf(""), 0, 0)})
        EXPECT_EQ(t.distanceOf(p), t.distanceOfByEverySegment(p));
}
