#include <gtest/gtest.h>

#include "engine/animation/skeletal_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Vec3 apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.0f));
}

// A leg hanging from a hip 1 m up: thigh to a knee 0.5 m below, shin to the
// foot 0.5 m below that.
Skeleton leg() {
    Skeleton s("leg");
    s.addBone("Hip", -1, {0, 1, 0});
    s.addBone("Knee", "Hip", {0, -0.5f, 0});
    s.addBone("Foot", "Knee", {0, -0.5f, 0});
    return s;
}

} // namespace

TEST(Skeleton, BindPoseGivesIdentityPaletteAndModelSpaceJoints) {
    const Skeleton s = leg();
    std::vector<Mat4> palette, model;
    s.palette(s.bindPose(), palette);
    ASSERT_EQ(palette.size(), 3u);
    for (const Mat4& m : palette)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(m[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    s.modelMatrices(s.bindPose(), model);
    expectNear(apply(model[2], Vec3(0)), {0, 0, 0});
    expectNear(apply(model[1], Vec3(0)), {0, 0.5f, 0});
}

TEST(Skeleton, BendingAJointMovesWhatHangsBelowItAboutTheJoint) {
    const Skeleton s = leg();
    Pose pose = s.bindPose();
    // Knee bent 90 degrees about x: the foot swings from below the knee to behind or in front.
    pose[1].rotation = angleAxis(90.0f, kRight);
    std::vector<Mat4> palette;
    s.palette(pose, palette);
    // A point of the shin (weighted to the knee) halfway down swings about the knee.
    const Vec3 shinPoint{0, 0.25f, 0};
    const Vec3 moved = apply(palette[1], shinPoint);
    EXPECT_NEAR(glm::distance(moved, Vec3(0, 0.5f, 0)), 0.25f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.5f, 1e-4f);
    // The thigh (hip bone) does not move.
    expectNear(apply(palette[0], {0, 0.75f, 0}), {0, 0.75f, 0});
    // The foot follows its parent.
    expectNear(apply(palette[2], Vec3(0)), apply(palette[1], Vec3(0)));
}

TEST(Skeleton, DuplicateNamesAndBadParentsAreReported) {
    Log::clear();
    Skeleton s("x");
    const int a = s.addBone("A", -1, Vec3(0));
    EXPECT_EQ(s.addBone("A", -1, Vec3(1)), a);
    EXPECT_EQ(s.boneCount(), 1u);
    const int b = s.addBone("B", 7, Vec3(0));
    EXPECT_EQ(s.bone(static_cast<std::size_t>(b)).parent, -1);
    EXPECT_EQ(s.find("B"), b);
    EXPECT_EQ(s.find("C"), -1);
    EXPECT_TRUE(Log::contains("second bone named \"A\""));
    EXPECT_TRUE(Log::contains("not an earlier bone"));
}

TEST(Skeleton, BlendingMixesRotationsPositionsAndScales) {
    Pose a(1), b(1), out;
    b[0].rotation = angleAxis(90.0f, kUp);
    b[0].position = {2, 0, 0};
    b[0].scale = Vec3(3.0f);
    struct Case {
        float t;
        float degrees;
        float x;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 45.0f, 1.0f}, Case{1.0f, 90.0f, 2.0f},
                         Case{2.0f, 90.0f, 2.0f}}) {
        blendPoses(a, b, c.t, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(glm::degrees(glm::angle(out[0].rotation)), c.degrees, 1e-2f) << c.t;
        EXPECT_NEAR(out[0].position.x, c.x, 1e-5f) << c.t;
    }
    // The short way round: -q is the same rotation as q.
    b[0].rotation = -angleAxis(10.0f, kUp);
    blendPoses(a, b, 0.5f, out);
    EXPECT_NEAR(glm::degrees(glm::angle(out[0].rotation)), 5.0f, 1e-2f);
}

TEST(SkeletalClip, SamplesBetweenKeysWrapsLoopsAndHoldsOneShots) {
    const Skeleton s = leg();
    SkeletalClip::Track t;
    t.bone = 1;
    t.times = {0.0f, 1.0f};
    t.rotations = {angleAxis(0.0f, kRight), angleAxis(60.0f, kRight)};
    SkeletalClip loop("swing", 1.0f, true), once("bend", 1.0f, false);
    ASSERT_TRUE(loop.setTrack(t));
    ASSERT_TRUE(once.setTrack(t));
    auto kneeDegrees = [&](const SkeletalClip& c, float time) {
        Pose p = s.bindPose();
        c.sample(time, p);
        // The clip leaves the bones it has no track for alone.
        EXPECT_EQ(p[0].rotation, s.bone(0).bind.rotation);
        return glm::degrees(glm::angle(p[1].rotation));
    };
    EXPECT_NEAR(kneeDegrees(loop, 0.5f), 30.0f, 1e-2f);
    EXPECT_NEAR(kneeDegrees(loop, 1.25f), 15.0f, 1e-2f);
    EXPECT_NEAR(kneeDegrees(loop, -0.25f), 45.0f, 1e-2f);
    EXPECT_NEAR(kneeDegrees(once, 7.0f), 60.0f, 1e-2f);
    EXPECT_NEAR(kneeDegrees(once, -1.0f), 0.0f, 1e-2f);

    Log::clear();
    SkeletalClip::Track bad = t;
    bad.times = {0.0f, 0.0f};
    EXPECT_FALSE(loop.setTrack(bad));
    bad.times = {0.0f};
    EXPECT_FALSE(loop.setTrack(bad));
    EXPECT_TRUE(Log::contains("clip \"swing\""));
}

TEST(SkeletalClip, TurnsEvenlyBetweenNearAndWideKeysAlike) {
    // Near keys blend linearly, wide ones along the arc: both must turn at an
    // even rate, about the keys' own axis.
    const Skeleton s = leg();
    const Vec3 axis = glm::normalize(Vec3(1.0f, 0.3f, -0.4f));
    for (float apart : {5.0f, 19.0f, 25.0f, 60.0f, 170.0f}) {
        SCOPED_TRACE(apart);
        SkeletalClip::Track t;
        t.bone = 1;
        t.times = {0.0f, 1.0f};
        t.rotations = {angleAxis(0.0f, axis), angleAxis(apart, axis)};
        SkeletalClip c("turn", 1.0f, false);
        ASSERT_TRUE(c.setTrack(t));
        for (float f : {0.25f, 0.5f, 0.8f}) {
            Pose p = s.bindPose();
            c.sample(f, p);
            EXPECT_NEAR(glm::degrees(glm::angle(p[1].rotation)), f * apart, 0.05f);
            expectNear(glm::axis(p[1].rotation), axis, 2e-3f);
        }
    }
}

TEST(SkeletalClip, BonesKeyedAtTheirOwnTimesEachFindTheirKeys) {
    const Skeleton s = leg();
    SkeletalClip c("mixed", 1.0f, false);
    SkeletalClip::Track knee;
    knee.bone = 1;
    knee.times = {0.0f, 1.0f};
    knee.rotations = {angleAxis(0.0f, kRight), angleAxis(10.0f, kRight)};
    SkeletalClip::Track foot = knee;
    foot.bone = 2;
    ASSERT_TRUE(c.setTrack(knee));
    ASSERT_TRUE(c.setTrack(foot));
    // The foot's track, replaced by one with a key in the middle, no longer
    // shares the knee's times.
    foot.times = {0.0f, 0.5f, 1.0f};
    foot.rotations = {angleAxis(0.0f, kRight), angleAxis(10.0f, kRight), angleAxis(0.0f, kRight)};
    ASSERT_TRUE(c.setTrack(foot));
    Pose p = s.bindPose();
    c.sample(0.75f, p);
    EXPECT_NEAR(glm::degrees(glm::angle(p[1].rotation)), 7.5f, 0.05f);
    EXPECT_NEAR(glm::degrees(glm::angle(p[2].rotation)), 5.0f, 0.05f);
}

TEST(SkeletalClip, FromFunctionTracksOnlyMovedBonesAndClosesItsLoop) {
    const Skeleton s = leg();
    const SkeletalClip c =
        SkeletalClip::fromFunction("kick", s, 2.0f, true, 9, [](float phase, Pose& p) {
            p[1].rotation = angleAxis(40.0f * std::sin(phase * 6.2831853f), kRight);
        });
    ASSERT_EQ(c.tracks().size(), 1u);
    EXPECT_EQ(c.tracks()[0].bone, 1);
    EXPECT_TRUE(c.tracks()[0].positions.empty());
    Pose p = s.bindPose();
    c.sample(0.5f, p); // a quarter of the way: the peak of the swing
    EXPECT_NEAR(glm::degrees(glm::angle(p[1].rotation)), 40.0f, 0.5f);
    c.sample(1.999f, p);
    EXPECT_NEAR(glm::degrees(glm::angle(p[1].rotation)), 0.0f, 0.5f);
}
