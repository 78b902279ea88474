// The camera rigs: viewpoint presses, orbits, swipe turning and the minimap key.
#include "effects_fixture.h"

#include "engine/render/camera.h"
#include "game/effects/minimap_on_off_c.h"
#include "game/effects/rotate_camera_around.h"
#include "game/effects/rotate_controller.h"
#include "game/effects/rotate_object_with_swipe.h"
#include "game/effects/switch_camera.h"
#include "game/kit/smooth_follow.h"

using namespace engine;

namespace {

using CameraRigs = effects_test::EffectsTest;

// The tap shows its effect only when frames run, so the tests follow each press with a call to
// frames().
void press(KeyCode key) {
    VirtualInput::tapKey(key);
}

TEST_F(CameraRigs, SwitchCameraPressesCycleFromTheSecondViewpoint) {
    auto& follow = createObject("Main Camera").addComponent<SmoothFollow>();
    GameObject& rig = createObject("Rig");
    auto& sw = rig.addComponent<switchCamera>();
    std::vector<GameObject*> points;
    for (const char* name : {"Behind", "High", "Side"}) {
        points.push_back(&createObject(name));
        sw.CamPoints.emplace_back(points.back());
    }
    frames(1);
    // The test never sets camScript; the component has to find the follow camera by itself during
    // the first frame.
    ASSERT_EQ(sw.camScript.get(), &follow);
    std::vector<std::string> seen;
    // Four presses over three viewpoints make the last one wrap round to "High" again.
    for (int i = 0; i < 4; ++i) {
        press(KeyCode::C);
        frames(1);
        seen.push_back(follow.target ? follow.target->name() : "none");
        frames(1); // held keys do not repeat
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"High", "Side", "Behind", "High"}));

    // Other keys do nothing; a single viewpoint never switches.
    press(KeyCode::V);
    frames(1);
    EXPECT_EQ(follow.target->name(), "High");
    sw.CamPoints.resize(1);
    // With one viewpoint left, index 1 is already past the end. The press must neither use it nor
    // step it, so the target and camNo both stay as they were.
    sw.camNo = 1;
    press(KeyCode::C);
    frames(1);
    EXPECT_EQ(follow.target->name(), "High");
    EXPECT_EQ(sw.camNo, 1);
}

TEST_F(CameraRigs, SwitchCameraWithoutAFollowCameraStillSteps) {
    auto& sw = createObject("Rig").addComponent<switchCamera>();
    sw.CamPoints = {Ref<GameObject>(createObject("A")), Ref<GameObject>(createObject("B"))};
    frames(1);
    press(KeyCode::C);
    frames(1);
    // With two viewpoints, a single press shows the second and wraps the index back to 0, even
    // though there is no camera to point at it.
    EXPECT_EQ(sw.camNo, 0);
}

TEST_F(CameraRigs, RotateControllerEasesItsOrbitAndTheMainCamerasView) {
    GameObject& camObject = createObject("Main Camera");
    camObject.setTag(Camera::kMainCameraTag);
    Camera& cam = camObject.addComponent<Camera>();
    cam.setFieldOfView(60.0f);
    GameObject& centre = createObject("Centre");
    GameObject& orbiter = createObject("Orbiter");
    orbiter.transform().setPosition({10, 0, 0});
    auto& rc = orbiter.addComponent<RotateController>();
    rc.target = Ref<GameObject>(centre);

    // At 50 frames a second the factor is 0.2: a fifth of the way to 0.1.
    frames(1, 0.02);
    EXPECT_NEAR(rc.x, 0.02f, 1e-6f);
    // The view eases from 60 towards 43 by a factor of 0.02, a change of -0.34, so it stands at
    // 59.66 after this frame.
    EXPECT_NEAR(cam.fieldOfView(), 60.0f + (43.0f - 60.0f) * 0.02f, 1e-4f);
    // The step is per frame in degrees around the target's vertical.
    const Vec3 p = orbiter.transform().position();
    // Orbiting must keep the distance of 10, and the angle turned in this frame equals x itself,
    // 0.02 degrees.
    EXPECT_NEAR(glm::length(p), 10.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(std::atan2(-p.z, p.x)), 0.02f, 1e-3f); // +x turns towards -z

    // A swipe of 5 counts as 2: x heads for 10 with the factor 0.08, and the
    // view is first clamped into 37..45, then eased towards 37.
    VirtualInput::moveMouse({5.0f / VirtualInput::kMouseAxisPerPixel, 0.0f});
    frames(1, 0.02);
    EXPECT_NEAR(rc.x, 0.02f + (10.0f - 0.02f) * 0.08f, 1e-5f);
    EXPECT_NEAR(cam.fieldOfView(), 45.0f + (37.0f - 45.0f) * 0.02f, 1e-4f);
    // The other way, past -2.
    rc.x = 0.0f;
    VirtualInput::moveMouse({-40.0f / VirtualInput::kMouseAxisPerPixel, 0.0f});
    frames(1, 0.02);
    EXPECT_NEAR(rc.x, -10.0f * 0.08f, 1e-5f);
}

TEST_F(CameraRigs, RotateControllerWithoutAMainCameraOrTargetIsSafe) {
    auto& rc = createObject("Orbiter").addComponent<RotateController>();
    frames(3, 0.02);
    // The idle easing of x goes on even with nothing to orbit and no view to change.
    EXPECT_GT(rc.x, 0.0f);
}

TEST_F(CameraRigs, RotateObjectWithSwipeTurnsPerPhysicsStepNotPerDrawnFrame) {
    // Each case covers one second of game time, drawn in 30 to 144 frames. At 0.02 seconds a
    // physics step that is about 50 steps, and at 0.25 degrees a step about 12.5 degrees of turn.
    struct Case {
        double dt;
        int frames;
    } cases[] = {{1.0 / 30.0, 30}, {1.0 / 60.0, 60}, {1.0 / 144.0, 144}, {0.02, 50}};
    for (const Case& k : cases) {
        GameObject& turntable = createObject("Mount");
        turntable.addComponent<RotateObjectWithSwipe>();
        // The clock keeps running from case to case, so the steps are counted from the difference
        // in fixed time. Time left over between steps can shift the count by one, which is why the
        // yaw is compared with the steps actually taken and not with 50.
        const double before = engine->clock().fixedTime;
        frames(k.frames, k.dt);
        const int steps =
            static_cast<int>(std::lround((engine->clock().fixedTime - before) / 0.02));
        const float yaw = turntable.transform().eulerAngles().y;
        EXPECT_NEAR(yaw, 0.25f * static_cast<float>(steps), 1e-3f) << k.dt;
        EXPECT_NEAR(steps, 50, 1) << k.dt;
        destroyImmediate(turntable);
    }
}

TEST_F(CameraRigs, RotateObjectWithSwipeFollowsADragWithButtonOne) {
    GameObject& mount = createObject("Mount");
    auto& swipe = mount.addComponent<RotateObjectWithSwipe>();
    swipe.horizontalSpeed = 2.0f;
    VirtualInput::setMouseButton(0, true); // the primary button does not drag
    VirtualInput::moveMouse({30.0f, 0.0f});
    frames(1, 0.02);
    EXPECT_NEAR(mount.transform().eulerAngles().y, 0.25f, 1e-3f);
    VirtualInput::setMouseButton(0, false);
    VirtualInput::setMouseButton(1, true);
    VirtualInput::moveMouse({30.0f, 0.0f}); // "Mouse X" reads 3
    frames(1, 0.02);
    // An axis reading of 3 at speed 2 turns the mount by -6 degrees. From 0.25 that is -5.75,
    // which the Euler angle reports as 354.25.
    EXPECT_NEAR(mount.transform().eulerAngles().y, 0.25f - 6.0f + 360.0f, 1e-3f);
    frames(1, 0.02); // held still: no motion, no turn and no idle spin
    EXPECT_NEAR(mount.transform().eulerAngles().y, 0.25f - 6.0f + 360.0f, 1e-3f);
}

TEST_F(CameraRigs, RotateCameraAroundCirclesAndFacesItsObject) {
    GameObject& horse = createObject("Horse");
    horse.transform().setPosition({2, 0, 2});
    GameObject& cam = createObject("Cam");
    cam.transform().setPosition({2, 3, -8});
    auto& orbit = createObject("Orbit").addComponent<RotateCameraAround>();
    frames(1); // nothing set: nothing moves
    EXPECT_EQ(cam.transform().position(), Vec3(2, 3, -8));
    orbit.cam = Ref<GameObject>(cam);
    orbit.ObjectLookAt = Ref<GameObject>(horse);
    orbit.speed = 30.0f;
    frames(60); // a second: 30 degrees
    const Vec3 off = cam.transform().position() - horse.transform().position();
    EXPECT_NEAR(off.y, 3.0f, 1e-3f);
    EXPECT_NEAR(glm::length(Vec3(off.x, 0, off.z)), 10.0f, 1e-3f);
    // The camera starts at an offset of (0, 3, -10), a bearing of 180 degrees at a horizontal
    // distance of 10. Thirty degrees more make 210, which atan2 returns as -150.
    EXPECT_NEAR(glm::degrees(std::atan2(off.x, off.z)), -150.0f, 0.05f);
    const Vec3 toHorse = glm::normalize(-off);
    // A dot product above 0.99 allows the view to be off by about 8 degrees.
    EXPECT_GT(glm::dot(cam.transform().forward(), toHorse), 0.99f);
}

TEST_F(CameraRigs, MinimapKeyTogglesTheMinimapCamera) {
    GameObject& map = createObject("MinimapCamera");
    auto& toggle = createObject("Toggle").addComponent<MinimapOnOffC>();
    press(KeyCode::M);
    frames(1); // no camera set: nothing happens
    toggle.minimapCam = Ref<GameObject>(map);
    std::vector<bool> shown;
    for (int i = 0; i < 2; ++i) {
        press(KeyCode::M);
        // The second frame would expose a key that toggles again after its press: the map would be
        // back in its old state when it is read.
        frames(2);
        shown.push_back(map.activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

} // namespace
