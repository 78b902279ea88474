// The effects placed on the Savana track, as a rider meets them.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/input/virtual_input.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "game/effects/shake_object.h"
#include "game/effects/switch_camera.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/smooth_follow.h"
#include "game/mount/mount_controller_c.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

using test::kFrame;

struct RaceEffects : test::GameScenesTest {
    void SetUp() override {
        GameScenesTest::SetUp();
        open("Savana", 1);
    }
    void startRace() {
        ASSERT_NO_FATAL_FAILURE(test::startFromTheGoalsPanel(*engine));
        engine->runFor(5.0, kFrame); // the countdown, then a little riding
    }
};

TEST_F(RaceEffects, TheCameraKeyStepsBehindHighSideAndBack) {
    startRace();
    MountControllerC* mount = MountControllerC::ins.get();
    ASSERT_NE(mount, nullptr);
    auto* follow = findObjectOfType<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    Transform& cam = follow->transform();
    Transform& rider = mount->transform();
    // Where the camera sits relative to the racer, in the racer's own axes.
    auto offset = [&] { return rider.inverseTransformPoint(cam.position()); };
    auto inView = [&] {
        const Vec3 to = glm::normalize(rider.position() + Vec3(0, 1.5f, 0) - cam.position());
        return glm::dot(cam.forward(), to);
    };
    const Vec3 behind = offset();
    EXPECT_LT(behind.z, -4.0f);
    const std::string mountName = rider.gameObject().name();
    for (const std::string name : {"CamPointHigh", "CamPointSide", mountName.c_str()}) {
        const float yaw = rider.eulerAngles().y;
        VirtualInput::tapKey(KeyCode::C);
        engine->runFrame(kFrame);
        ASSERT_TRUE(follow->target);
        EXPECT_EQ(follow->target->name(), name);
        // A cut: the racer keeps its heading, and the view holds steady after.
        EXPECT_NEAR(rider.eulerAngles().y, yaw, 0.01f) << name;
        const Vec3 o = offset();
        engine->runFor(1.0, kFrame);
        EXPECT_LT(glm::distance(offset(), o), 0.3f) << name;
        EXPECT_GT(inView(), 0.93f) << name << " at " << o.x << "," << o.y << "," << o.z;
        if (name == "CamPointHigh") {
            EXPECT_GT(o.y, behind.y + 3.0f) << "higher";
            EXPECT_LT(o.z, behind.z) << "and further back";
        } else if (name == "CamPointSide") {
            EXPECT_GT(o.x, 1.5f) << "over the racer's right shoulder";
        } else {
            EXPECT_LT(glm::distance(o, behind), 0.3f) << "back behind";
        }
    }
}

TEST_F(RaceEffects, TheMinimapKeyShowsTheCourseFromAboveInACorner) {
    startRace();
    GameObject* map = nullptr;
    for (GameObject* g : engine->activeScene().objects())
        if (g->name() == "MinimapCamera") map = g;
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->activeSelf());
    VirtualInput::tapKey(KeyCode::M);
    engine->runFrame(kFrame);
    ASSERT_TRUE(map->activeSelf());
    Camera* c = map->getComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->orthographic);
    EXPECT_LT(c->viewport.z * c->viewport.w, 0.1f) << "a corner, not the screen";
    EXPECT_LT(c->transform().forward().y, -0.99f) << "looking straight down";
    // The whole course fits: every racer is inside the map's view.
    const Vec3 p = c->worldToScreenPoint(MountControllerC::ins->transform().position());
    const Vec2 px(p.x / static_cast<float>(Screen::width()),
                  p.y / static_cast<float>(Screen::height()));
    EXPECT_GT(px.x, c->viewport.x);
    EXPECT_LT(px.x, c->viewport.x + c->viewport.z);
    EXPECT_GT(px.y, c->viewport.y);
    EXPECT_LT(px.y, c->viewport.y + c->viewport.w);
    // It draws only its own layer: the course and a dot per racer, which no
    // other camera draws.
    EXPECT_EQ(c->cullingMask, 1u << scenes::kMinimapLayer);
    for (Camera* other : Camera::allCameras())
        EXPECT_TRUE(other == c || !other->drawsLayer(scenes::kMinimapLayer)) << other->name();
    int dots = 0;
    for (GameObject* g : engine->activeScene().objects())
        if (g->name() == "MinimapMarker" && g->layer() == scenes::kMinimapLayer) ++dots;
    EXPECT_EQ(dots, static_cast<int>(savanaTrack().mounts.size() + savanaTrack().rivals.size()))
        << "every mount of the player's and every opponent";
    VirtualInput::tapKey(KeyCode::M);
    engine->runFrame(kFrame);
    EXPECT_FALSE(map->activeSelf());
}

} // namespace

namespace {

int countNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (GameObject* g : engine.activeScene().objects())
        if (g && g->name() == name) ++n;
    return n;
}

TEST_F(RaceEffects, RacersKickUpDustThatClearsAwayAndTheGatesRattleOpen) {
    // The hints of a first race ride in slow motion; this rider has had them.
    Prefs::setInt(prefs::Tutorial, 1);
    engine->openScene("Savana");
    GameObject* gates = nullptr;
    for (GameObject* g : engine->activeScene().objects())
        if (g->name() == "StartGates") gates = g;
    ASSERT_NE(gates, nullptr);
    auto* shake = gates->getComponent<ShakeObject>();
    ASSERT_NE(shake, nullptr);
    EXPECT_FALSE(shake->StartShake);
    startRace(); // the gates have opened
    EXPECT_TRUE(shake->StartShake);

    // The field rides over the first loose patch (125 m on) within half a
    // minute; every racer that crosses it kicks up one burst.
    int most = 0, seenAny = 0;
    for (int i = 0; i < 30 * 60 && seenAny < 3; ++i) {
        engine->runFrame(kFrame);
        const int now = countNamed(*engine, "DustBurst(Clone)");
        most = std::max(most, now);
        if (now > 0) ++seenAny;
    }
    EXPECT_GE(most, 1);
    engine->runFor(20.0, kFrame); // long after the last burst
    EXPECT_LE(countNamed(*engine, "DustBurst(Clone)"), 1) << "bursts clear themselves away";
}

} // namespace
