/*
 * Checks how a camera turns pixels into world rays and back, which camera counts as the main one,
 * which layers a camera draws, and where a light points. Most tests create their objects in the
 * fixture's engine and then ask the static lookups on Camera and Light, which depend on what is
 * enabled and active at that moment. The screen size is static as well, so the fixture resets it
 * on both sides of a test to keep one test's size out of the next.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

using namespace engine;

namespace {
struct CameraTest : ::testing::Test {
    Engine engine;
    CameraTest() { Screen::reset(); }
    ~CameraTest() override { Screen::reset(); }
};

void expectNear(const Vec3& got, const Vec3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
} // namespace

TEST_F(CameraTest, RayThroughTheScreenCentreRunsAlongTheCameraForward) {
    struct Case {
        Vec3 euler;
        int width, height;
        bool orthographic;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1280, 720, false},
        {{20, 135, 0}, 1280, 720, false},
        {{-35, 270, 10}, 800, 600, false},
        {{10, 45, 0}, 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        Screen::setSize(c.width, c.height);
        // Cameras from earlier cases stay in the scene, so the ray is asked of this camera
        // directly and not of Camera::main().
        auto& go = createObject("Cam");
        go.transform().setPosition({3, 4, -5});
        go.transform().setEulerAngles(c.euler);
        auto& cam = go.addComponent<Camera>();
        cam.orthographic = c.orthographic;
        const Ray ray = cam.screenPointToRay({c.width / 2.0f, c.height / 2.0f});
        expectNear(ray.direction, go.transform().forward());
        // Rays start on the near plane, not at the camera's position, in both perspective and
        // orthographic mode.
        expectNear(ray.origin,
                   go.transform().position() + go.transform().forward() * cam.nearClipPlane);
    }
}

TEST_F(CameraTest, PixelsCountFromTheBottomLeftAndTheEdgesSpanTheFieldOfView) {
    auto& cam = createObject("Cam").addComponent<Camera>();
    cam.setFieldOfView(60.0f);
    // The middle of the top edge. The field of view is vertical, so this ray rises by half of it,
    // 30 degrees; the camera still looks along +z, which is why atan2 of y and z gives the angle.
    const Ray top = cam.screenPointToRay({640, 720});
    const Ray bottomLeft = cam.screenPointToRay({0, 0});
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 30.0f, 1e-3f);
    EXPECT_LT(bottomLeft.direction.x, 0.0f);
    EXPECT_LT(bottomLeft.direction.y, 0.0f);
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);

    // A point along a ray projects back to that pixel.
    cam.transform().setEulerAngles({15, 60, 0});
    const Vec2 pixel{200, 500};
    const Vec3 back = cam.worldToScreenPoint(cam.screenPointToRay(pixel).point(25.0f));
    EXPECT_NEAR(back.x, pixel.x, 1e-2f);
    EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    // z is the depth in front of the camera, not the distance along the ray: 25 m along this
    // slanted ray is only about 20.1 m forward.
    EXPECT_GT(back.z, 20.0f);

    // Values that are too wide are clamped below 180 degrees, where the tangent of the half angle
    // has no finite value.
    cam.setFieldOfView(500.0f);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 179.0f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // An enabled camera without the tag must not be picked, even when it is the only one.
    auto& untagged = createObject("Minimap").addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    auto& first = createObject("Riding");
    first.setTag("MainCamera");
    auto& riding = first.addComponent<Camera>();
    auto& second = createObject("Finish");
    second.setTag("MainCamera");
    auto& finish = second.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &riding);

    riding.setEnabled(false);
    EXPECT_EQ(Camera::main(), &finish);
    riding.setEnabled(true);
    EXPECT_EQ(Camera::main(), &riding) << "the first made, however often switched";
    // Deactivating an object takes its camera out of the choice just as disabling the component
    // does.
    second.setActive(false);
    first.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setActive(true);
    EXPECT_EQ(Camera::main(), &riding);

    untagged.depth = -1.0f;
    // The finish camera's object is still inactive, so two remain, and the lower depth comes
    // first.
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &untagged);
}

TEST_F(CameraTest, LightsShineAlongTheirForward) {
    auto& sun = createObject("Sun");
    // A pitch of 90 degrees turns the forward axis from +z to straight down.
    sun.transform().setEulerAngles({90, 0, 0});
    auto& light = sun.addComponent<Light>();
    expectNear(light.direction(), kDown);
    ASSERT_EQ(Light::allLights().size(), 1u);
    light.setEnabled(false);
    EXPECT_TRUE(Light::allLights().empty());
}

TEST(Camera, DrawsTheLayersOfItsMask) {
    Engine engine;
    Camera& cam = createObject("Cam").addComponent<Camera>();
    // 0 and 31 are the two ends of a 32-bit mask.
    for (int layer : {0, 8, 31})
        EXPECT_TRUE(cam.drawsLayer(layer)) << "every layer at first: " << layer;
    cam.cullingMask = 1u << 8;
    struct Case {
        int layer;
        bool drawn;
    } cases[] = {{0, false}, {8, true}, {9, false}, {-1, false}, {32, false}};
    // -1 and 32 have no bit in the mask, and shifting a 32-bit value by them is undefined in C++,
    // so they must give false without a shift.
    for (const Case& c : cases)
        EXPECT_EQ(cam.drawsLayer(c.layer), c.drawn) << c.layer;
}
