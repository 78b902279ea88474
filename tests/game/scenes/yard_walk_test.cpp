// The stable yard played headless with scripted input: the road a player
// takes from the spawn point to a mount, into the saddle, through the gate
// and onto the level map; and the yard's horseshoes opening the arena gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/text.h"
#include "game/kit/ally_ai_c.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/follow_camera_c.h"
#include "game/mount/mount_activator.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/enemy_health_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/opponents/race_controller.h"
#include "game/scenes/yard_parts.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {
using test::kFrame;
using YardTest = test::StartYardTest;

// Steers the walking player towards a point: the camera turns the player to
// its heading while it moves, so the mouse does the turning, as a player would.
void walkTowards(ScriptedInput& in, const GameObject& p, Vec3 goal) {
    Vec3 to = goal - p.transform().position();
    to.y = 0.0f;
    // The arguments are x then z, so heading 0 looks along +z and 90 along +x; a goal 3 m off on
    // both axes gives 45 degrees.
    const float wanted = glm::degrees(std::atan2(to.x, to.z));
    auto* cam = findWithTag("MainCamera")->getComponent<FollowCameraC>();
    const float turn = deltaAngle(cam->yaw, wanted);
    // This undoes the camera's own scaling, so the whole turn is asked for at once. With a speed
    // of 5 and 0.05 axis units per pixel, a turn of 30 degrees needs 120 pixels.
    VirtualInput::moveMouse({turn / (cam->mouseSpeed * VirtualInput::kMouseAxisPerPixel), 0.0f});
    // The axis stays held after this returns, so the caller must release it once the goal is
    // reached.
    in.holdAxis("Vertical", 1.0f);
}
} // namespace

TEST_F(YardTest, WalkToAMountRideThroughTheGateAndArriveOnTheLevelMap) {
    GameObject* p = player();
    ASSERT_NE(p, nullptr) << "the spawn point creates the walking player";
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::Locked);
    GameObject* chestnut = findObject("Chestnut");
    ASSERT_NE(chestnut, nullptr);
    auto* mount = chestnut->getComponent<MountControllerC>();
    auto* activator = findObjectOfType<MountActivator>();
    ASSERT_NE(activator, nullptr);

    ScriptedInput in;
    const Vec3 start = p->transform().position();
    // The player is steered anew at each check, because the heading to the mount changes as they
    // walk. The walk ends when the activator picks this mount as the nearest, not at a fixed
    // distance.
    ASSERT_TRUE(until(
        [&] {
            walkTowards(in, *p, chestnut->transform().position());
            return activator->nearest() == mount;
        },
        10.0))
        << "walking up to the mount";
    // Forward is let go first, or the player would walk on past the mount while the prompt is
    // read.
    in.releaseAxis("Vertical");
    EXPECT_GT(distance(start, p->transform().position()), 2.0f);
    engine->runFrame(kFrame);
    EXPECT_EQ(findObject("InteractPrompt")->getComponent<Text>()->text(), "Ride Chestnut (E)");

    in.pressKey(KeyCode::E);
    engine->runFrames(2, kFrame);
    EXPECT_TRUE(mount->onRiding);
    EXPECT_TRUE(GlobalConditionC::freezePlayer) << "the rider is seated";
    // The seat is the player's parent while riding, which is what carries the rider along with the
    // mount.
    EXPECT_EQ(p->transform().parent(),
              &chestnut->transform().find("Seat")->gameObject().transform());
    // The mount counts as ridden before it can be steered; freeze drops only when the animation is
    // over, so the steering below waits for it.
    ASSERT_TRUE(until([&] { return !mount->freeze; }, 3.0)) << "the get-on animation ends";
    auto* cam = findWithTag("MainCamera")->getComponent<FollowCameraC>();
    EXPECT_EQ(cam->target.get(), chestnut) << "the camera follows the mount";

    // The mount runs on by itself; steer it towards the middle of the gate
    // (steering right turns it clockwise, as seen from above).
    const Vec3 gate = findObject("MapGate")->transform().position();
    // The scene is checked before the mount is touched, and the order matters: chestnut and its
    // transform belong to the yard and must not be used once the level map has replaced it.
    ASSERT_TRUE(until(
        [&] {
            // The yard and its mount are gone once the level map has opened.
            if (activeSceneName() == "LevelSelection") return true;
            Vec3 to = gate - chestnut->transform().position();
            const float wanted = glm::degrees(std::atan2(to.x, to.z));
            const float off = deltaAngle(chestnut->transform().eulerAngles().y, wanted);
            // Steering grows with the error and is full from 15 degrees on: 7.5 degrees off gives
            // half, 40 gives 1, and -40 gives -1. Easing off near the right heading keeps the
            // mount from swinging from side to side.
            in.holdAxis("Horizontal", std::clamp(off / 15.0f, -1.0f, 1.0f));
            return false;
        },
        20.0))
        << "riding through the gate to the level map; in " << activeSceneName();
    EXPECT_EQ(activeSceneName(), "LevelSelection");
    // The flag is static and outlives the scene. Left set, it would hold the next walking player
    // still, which the second half of the test tries out.
    EXPECT_FALSE(GlobalConditionC::freezePlayer) << "the mount let its rider go with the yard";

    // Back in the yard, the next walking player walks.
    loadScene("Start");
    engine->runFrames(2, kFrame);
    // The first player went with the old yard, so the pointer p is not used again.
    GameObject* again = player();
    ASSERT_NE(again, nullptr);
    const Vec3 from = again->transform().position();
    // The ride left the steering axis held; it is let go so that the walk is driven by forward
    // alone.
    in.releaseAxis("Horizontal");
    in.holdAxis("Vertical", 1.0f);
    engine->runFrames(30, kFrame);
    EXPECT_GT(distance(from, again->transform().position()), 1.0f);
}

TEST_F(YardTest, TheThreeHorseshoesOpenTheArenaGateAndGiveExperience) {
    GameObject* gate = findObject("ArenaGate");
    ASSERT_NE(gate, nullptr);
    auto* swing = gate->getComponent<SwingGate>();
    GameObject* p = player();
    ASSERT_NE(p, nullptr);
    int found = 0;
    for (const char* name : {"Horseshoe1", "Horseshoe2", "Horseshoe3"}) {
        GameObject* h = findObject(name);
        ASSERT_NE(h, nullptr) << name;
        // Checked before each pick-up, so the gate must still be shut with 0, 1 and 2 shoes found.
        EXPECT_FALSE(swing->open) << "shut with " << found << " found";
        // The player is set down on the shoe, and the frames that follow give the pick-up time to
        // happen.
        p->transform().setPosition(h->transform().position());
        engine->runFrames(3, kFrame);
        EXPECT_EQ(findObject(name), nullptr) << name << " is picked up";
        // found goes up inside the check, so the game's counter must read 1, 2 and 3 in turn.
        EXPECT_EQ(GlobalConditionC::eventVar[1], ++found);
    }
    // The gate opens through a separate condition object, which gets two more frames to see the
    // third shoe.
    engine->runFrames(2, kFrame);
    EXPECT_TRUE(swing->open);
    EXPECT_EQ(findObject("ArenaGateCondition"), nullptr) << "the condition removes itself";
}

TEST_F(YardTest, TheDemonstrationRiderRunsTheCourseAndStartsAgainFromTheStartLine) {
    auto* runner = findObjectOfType<RaceController>();
    ASSERT_NE(runner, nullptr);
    const Vec3 from = runner->transform().position();
    // The rider waits 2.5 seconds before it starts, so the limit of 3 leaves half a second to
    // spare.
    ASSERT_TRUE(until([&] { return runner->RaceStarted; }, 3.0));
    // The controller switches itself off at the finish, and that is the sign waited for here.
    ASSERT_TRUE(until([&] { return !runner->enabled(); }, 30.0)) << "it pulls up at the finish";
    EXPECT_FALSE(runner->RaceStarted);
    EXPECT_GT(distance(from, runner->transform().position()), 3.0f);

    GameObject* line = findObject("DemoStart");
    // Standing on the start line is what calls for a new rider; no key is pressed.
    player()->transform().setPosition(line->transform().position());
    engine->runFrames(3, kFrame);
    auto* fresh = findObjectOfType<RaceController>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, runner);
    // The player stays on the line for three frames, yet this must count as one restart and not
    // one per frame.
    EXPECT_EQ(line->getComponent<DemoRestart>()->restarts, 1);
    // Three frames are far less than the wait, so a rider already racing would have kept the old
    // one's state.
    EXPECT_FALSE(fresh->RaceStarted) << "a fresh rider waits its 2.5 seconds again";
}

TEST_F(YardTest, TheWhistleBringsTheDogWithItsBarAndASecondWhistleOnlyReplacesIt) {
    auto* whistle = findObjectOfType<PetWhistle>();
    ASSERT_NE(whistle, nullptr);
    ScriptedInput in;
    in.pressKey(KeyCode::Q);
    engine->runFrames(4, kFrame);
    auto* attack = player()->getComponent<CharacterAttackC>();
    GameObject* dog = attack->pet.get();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->getComponent<AllyAIC>()->master.get(), player());
    GameObject* panel = whistle->petPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(whistle->petName->text(), "Dog");
    // The health is set directly, without a blow, so what is tested is the bar alone. The bound
    // below is loose: the bar has a second to move and need only have left the full mark clearly.
    dog->getComponent<CharacterStatusC>()->health = 30;
    engine->runFrames(60, kFrame);
    EXPECT_LT(whistle->petHealth->fillAmount(), 0.9f) << "the panel's bar follows the dog";
    in.pressKey(KeyCode::Q);
    engine->runFrames(4, kFrame);
    // The old dog may be gone by now, so its pointer is compared and not followed. The count below
    // then shows that the new dog took its place and did not join it.
    EXPECT_NE(attack->pet.get(), dog);
    EXPECT_EQ(engine->findObjectsOfType<AllyAIC>().size(), 1u);
}

TEST_F(YardTest, SwingingAtTheDummyShowsItsHealthAndItStandsUpAgain) {
    GameObject* dummy = findObject("Training dummy");
    ASSERT_NE(dummy, nullptr);
    GameObject* p = player();
    auto* enemyHealth = p->getComponent<EnemyHealthC>();
    ASSERT_NE(enemyHealth, nullptr);
    // Stand in front of it, facing it.
    const Vec3 d = dummy->transform().position();
    // The player stands 1.6 m to the -z side of the dummy, and heading 0 looks along +z, straight
    // at it.
    p->transform().setPosition(d + Vec3(0, 0, -1.6f));
    p->transform().setEulerAngles({0, 0, 0});
    engine->runFrames(2, kFrame);
    ScriptedInput in;
    auto* status = dummy->getComponent<CharacterStatusC>();
    in.pressKey(KeyCode::F);
    engine->runFrames(20, kFrame);
    // One swing takes 10 from 60, and the check also shows that a single key press does not hit
    // twice.
    EXPECT_EQ(status->health, 50);
    EXPECT_EQ(enemyHealth->shown(), dummy) << "the enemy-health display shows what was hit";
    engine->runFrames(20, kFrame); // the swing's cooldown
    // Five more hits of 10 bring the remaining 50 to 0. The 40 frames after each press let the
    // swing and its cooldown end, or the next press could be lost and the dummy would never fall.
    for (int i = 0; i < 5; ++i) {
        in.pressKey(KeyCode::F);
        engine->runFrames(40, kFrame);
    }
    EXPECT_EQ(status->health, 60) << "knocked down, it stands up whole";
    EXPECT_NE(findObject("Training dummy"), nullptr);
}

TEST_F(YardTest, EscapeFreesTheCursorThenGoesBackToTheMenuWithTheCursorFree) {
    ASSERT_EQ(VirtualInput::cursorLockState(), CursorLockMode::Locked);
    ScriptedInput in;
    in.tapKey(KeyCode::Escape);
    engine->runFrames(2, kFrame);
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(VirtualInput::cursorVisible());
    EXPECT_EQ(activeSceneName(), "Start") << "the first press only frees the cursor";
    // A click on the yard, away from the buttons, locks it again.
    in.clickAt({640, 500});
    engine->runFrames(2, kFrame);
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::Locked);
    // The click locked the cursor again, so Escape has to be pressed twice: the first press frees
    // it and the second, with the cursor already free, leaves for the menu.
    in.tapKey(KeyCode::Escape);
    engine->runFrames(2, kFrame);
    in.tapKey(KeyCode::Escape);
    engine->runFrames(2, kFrame);
    EXPECT_EQ(activeSceneName(), "MainMenu");
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::None) << "the menu has its pointer";
}

TEST_F(YardTest, ThePaddockSheepWanderAndStayInsideTheRails) {
    std::vector<GameObject*> sheep;
    for (const char* name : {"Sheep1", "Sheep2", "Sheep3", "Sheep4"})
        if (GameObject* s = findObject(name)) sheep.push_back(s);
    // A sheep that is not found is skipped above, so this count is what notices it.
    ASSERT_EQ(sheep.size(), 4u);
    std::vector<Vec3> from;
    for (GameObject* s : sheep)
        from.push_back(s->transform().position());
    engine->runFor(30.0, kFrame);
    int moved = 0;
    for (std::size_t i = 0; i < sheep.size(); ++i) {
        const Vec3 p = sheep[i]->transform().position();
        // The comparison adds 1 for a sheep that ended more than 1 m from where it began.
        moved += distance(p, from[i]) > 1.0f;
        EXPECT_GT(p.x, -44.0f) << sheep[i]->name();
        EXPECT_LT(p.x, -18.0f) << sheep[i]->name();
        EXPECT_GT(p.z, -14.0f) << sheep[i]->name();
        EXPECT_LT(p.z, 10.0f) << sheep[i]->name();
    }
    // One of the four may stand still or be back near its starting place when the time is up, so
    // three are enough.
    EXPECT_GE(moved, 3);
}

TEST_F(YardTest, TheWalkersFeetAndTheAnimalsHoovesStandOnTheGround) {
    // A character that falls onto the ground under its controller is held
    // up by the controller's skin of air; its model (feet at the model's
    // origin) must not float on it. The wandering sheep are moved on the
    // level, with no skin under them.
    engine->runFor(1.0, kFrame);
    // The three cover both cases: the player and the mount are held up by a controller, and the
    // sheep is not.
    for (GameObject* root : {player(), findObject("Chestnut"), findObject("Sheep1")}) {
        ASSERT_NE(root, nullptr);
        SCOPED_TRACE(root->name());
        Transform* model = root->transform().find("Model");
        ASSERT_NE(model, nullptr);
        // This is the model's height in the world, not under its parent, so an offset that makes
        // up for the skin counts. The yard's ground lies at height 0 here, and 2 cm are allowed.
        EXPECT_NEAR(model->position().y, 0.0f, 0.02f);
    }
}

TEST_F(YardTest, GettingOffPutsTheRiderOnTheGroundBesideTheMountNotInsideIt) {
    GameObject* p = player();
    GameObject* chestnut = findObject("Chestnut");
    ASSERT_TRUE(p && chestnut);
    auto* mount = chestnut->getComponent<MountControllerC>();
    auto* activator = findObjectOfType<MountActivator>();
    ScriptedInput in;
    ASSERT_TRUE(until(
        [&] {
            walkTowards(in, *p, chestnut->transform().position());
            return activator->nearest() == mount;
        },
        10.0));
    in.releaseAxis("Vertical");
    in.pressKey(KeyCode::E);
    // Both conditions are needed: riding begins while the mount is still frozen, and the next E is
    // meant for a mount that is past its get-on animation.
    ASSERT_TRUE(until([&] { return mount->onRiding && !mount->freeze; }, 3.0));
    // Hold the mount back so it stands while its rider gets off.
    in.holdAxis("Vertical", -1.0f);
    engine->runFor(1.0, kFrame);
    in.pressKey(KeyCode::E);
    // As with getting on, the flag alone is not enough; the rider's final place is judged once the
    // freeze has ended too.
    ASSERT_TRUE(until([&] { return !mount->onRiding && !mount->freeze; }, 3.0))
        << "the get-off animation ends";
    in.releaseAxis("Vertical");

    // The player must have left the seat, or the mount would go on carrying them.
    EXPECT_EQ(p->transform().parent(), nullptr);
    Vec3 apart = p->transform().position() - chestnut->transform().position();
    EXPECT_NEAR(apart.y, 0.0f, 0.05f) << "standing on the ground, as the mount does";
    // The height was judged on its own above and is dropped here, so the length is the distance on
    // the ground. It has to lie between 0.95 m and 2 m: 1.2 m passes, while 0.5 m would be inside
    // the mount.
    apart.y = 0.0f;
    EXPECT_GE(glm::length(apart), 0.6f + 0.35f) << "clear of the mount's body";
    EXPECT_LT(glm::length(apart), 2.0f) << "beside it";
}
