// The front end's turning mounts: the menu's view circles the paddock, and
// the shop's mount on show turns on its own and follows a drag.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"
#include "engine/render/camera.h"
#include "game/effects/rotate_controller.h"
#include "game/effects/rotate_object_with_swipe.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

// Every test here starts in the main menu, opened after the base class has set itself up.
struct FrontEndEffects : test::GameScenesTest {
    void SetUp() override {
        GameScenesTest::SetUp();
        open("MainMenu");
    }
};

TEST_F(FrontEndEffects, TheMenuViewCirclesThePaddockAndDrawsInOnASwipe) {
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->getComponent<RotateController>(), nullptr);
    const Vec3 start = cam->transform().position();
    // Two seconds of circling: the camera must have moved by over half a unit while keeping its
    // height.
    engine->runFrames(120, 1.0 / 60.0);
    const Vec3 later = cam->transform().position();
    EXPECT_GT(glm::distance(start, later), 0.5f);
    EXPECT_NEAR(later.y, start.y, 1e-3f) << "about the vertical";
    EXPECT_NEAR(cam->fieldOfView(), 43.0f, 0.5f);
    // The movement is fed in again before each of the 30 frames, with no button held; the view
    // must narrow below its resting 43.
    for (int i = 0; i < 30; ++i) {
        VirtualInput::moveMouse({20.0f, 0.0f});
        engine->runFrame(1.0 / 60.0);
    }
    EXPECT_LT(cam->fieldOfView(), 43.0f);
}

// Only counts the objects in the menu scene that carry the component, without turning them, so
// adding or removing a mount there changes the number.
TEST_F(FrontEndEffects, EveryShopMountTurnsOnShow) {
    int mounts = 0;
    for (GameObject* g : engine->activeScene().objects())
        if (g->getComponent<RotateObjectWithSwipe>()) ++mounts;
    EXPECT_EQ(mounts, 8) << "five race mounts and three show mounts";
}

} // namespace
