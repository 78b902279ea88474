// How often a skeleton is posed, by its distance from the main camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/skeletal_animation.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// A one-bone skeleton whose bone turns all the way round every second.
SkeletalAnimation& spinner(const Vec3& at) {
    auto skeleton = std::make_shared<Skeleton>("spinner");
    skeleton->addBone("Bone", -1, Vec3(0.0f));
    auto clip = std::make_shared<SkeletalClip>(
        SkeletalClip::fromFunction("Spin", *skeleton, 1.0f, true, 13, [](float phase, Pose& p) {
            p[0].rotation = angleAxis(360.0f * phase, kUp);
        }));
    GameObject& g = createObject("Spinner");
    g.transform().setPosition(at);
    auto& anim = g.addComponent<SkeletalAnimation>(skeleton);
    anim.addClip(clip);
    anim.setWeight("Spin", 1.0f);
    return anim;
}

// Of `frames` frames, how many changed the pose.
int posedFrames(Engine& engine, const SkeletalAnimation& anim, int frames) {
    int posed = 0;
    Quat before = anim.pose().front().rotation;
    for (int i = 0; i < frames; ++i) {
        engine.runFrame(1.0 / 60.0);
        const Quat now = anim.pose().front().rotation;
        posed += now != before;
        before = now;
    }
    return posed;
}

} // namespace

TEST(SkeletalAnimation, FarFromTheCameraItIsPosedLessOften) {
    struct Case {
        float distance;
        int posedOf24; // frames that change the pose, of 24
    };
    const float far = 300.0f;
    for (const Case c : {Case{10.0f, 24}, Case{1.5f * SkeletalAnimation::kEveryFrame, 12},
                         Case{3.0f * SkeletalAnimation::kEveryFrame, 6}, Case{far + 5.0f, 0}}) {
        SCOPED_TRACE(c.distance);
        Engine engine;
        GameObject& eye = createObject("Camera");
        eye.setTag("MainCamera");
        eye.addComponent<Camera>().farClipPlane = far;
        SkeletalAnimation& anim = spinner({0.0f, 0.0f, c.distance});
        engine.runFrame(1.0 / 60.0); // posed once, wherever it is
        EXPECT_EQ(posedFrames(engine, anim, 24), c.posedOf24);
        // Brought near, it is posed every frame, where its clip has got to.
        anim.transform().setPosition({0.0f, 0.0f, 5.0f});
        EXPECT_EQ(posedFrames(engine, anim, 6), 6);
    }
}

TEST(SkeletalAnimation, WithoutAMainCameraEverySkeletonIsPosedEveryFrame) {
    Engine engine;
    SkeletalAnimation& anim = spinner({0.0f, 0.0f, 5000.0f});
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(posedFrames(engine, anim, 12), 12);
}
