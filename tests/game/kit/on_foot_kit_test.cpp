// The action kit's character status, attack, follow camera and ally.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/kit/ally_ai_c.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/follow_camera_c.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
// The fixture puts a ground plane under the characters and clears state that outlives a single
// Engine: the virtual input, the log and the static death rules.
struct KitTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        VirtualInput::reset();
        // Log::count() is compared with an exact number below, so messages from an earlier test
        // must not be counted.
        Log::clear();
        CharacterStatusC::deathRules = nullptr;
        createObject("Ground").addComponent<PlaneCollider>();
    }
    void TearDown() override {
        VirtualInput::reset();
        // A test may install a lambda that captures its own locals by reference. It must be gone
        // before another test lets a character die.
        CharacterStatusC::deathRules = nullptr;
    }
    // Builds a full fighter with controller, motor, status and attack. The capsule is 1.8 high
    // with its centre at 0.9, so the object's position is at its feet.
    GameObject& character(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject& g = createObject(name);
        g.setTag(tag);
        g.setLayer(FollowCameraC::kCharacterLayer);
        g.transform().setPosition(at);
        g.addComponent<CharacterController>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
        g.addComponent<CharacterMotor>();
        g.addComponent<CharacterStatusC>();
        g.addComponent<CharacterAttackC>();
        return g;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
};
} // namespace

TEST_F(KitTest, DamageTakesDefenceAndElementAndDeathRemovesOrRespawns) {
    GameObject& e = character("Straw", "Enemy", {0, 0, 0});
    auto* s = e.getComponent<CharacterStatusC>();
    s->def = 3;
    // The values are percentages: 50 halves damage of that element and 0 cancels it.
    s->elementEffective[2] = 50;
    s->elementEffective[3] = 0;
    frames(1);
    struct Case {
        int amount, element, health;
    };
    // The cases run on the same health, starting at 100, so their order matters. The element
    // applies before defence: 10 becomes 5, less 3 is 2, and 93 falls to 91. An amount of 2 is
    // below the defence of 3 yet still costs 1, while an element at 0 percent costs nothing.
    for (const Case c : {Case{10, 0, 93}, Case{10, 2, 91}, Case{2, 0, 90}, Case{50, 3, 90}}) {
        s->onDamage(c.amount, c.element);
        EXPECT_EQ(s->health, c.health) << c.amount << " of element " << c.element;
    }
    int rules = 0;
    // Adds 1 just when the character passed in is this one, so a count of 1 means one call with
    // the right character.
    CharacterStatusC::deathRules = [&](CharacterStatusC& who) { rules += &who == s; };
    s->deathMessage = "Fall";
    s->onDamage(500, 0);
    EXPECT_TRUE(s->dead);
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(Log::count("This Object didn't assign the Death Body"), 1);
    // The object is gone after the next frame, not inside onDamage(), which is why `s` could still
    // be read above. Neither `e` nor `s` may be used from here on.
    frames(1);
    EXPECT_EQ(findObject("Straw"), nullptr);

    // The walking player outside a race goes back to its spawn point instead.
    GameObject& spawn = createObject("YardSpawn");
    spawn.transform().setPosition({5, 0, 5});
    GameObject& p = character("Walker", "Player", {0, 0, -8});
    auto* ps = p.getComponent<CharacterStatusC>();
    ps->respawnOnDeath = true;
    ps->spawnPointName = "YardSpawn";
    frames(1);
    ps->onDamage(1000, 0);
    frames(1);
    // The same object survives its death, so `p` and `ps` stay valid for the checks that follow.
    ASSERT_NE(findObject("Walker"), nullptr);
    EXPECT_EQ(ps->health, ps->maxHealth);
    EXPECT_FALSE(ps->dead);
    EXPECT_NEAR(p.transform().position().x, 5.0f, 1e-4f);
}

TEST_F(KitTest, ExperienceRaisesTheLevelAndCarriesTheRest) {
    GameObject& p = character("Walker", "Player", {0, 0, 0});
    auto* s = p.getComponent<CharacterStatusC>();
    frames(1);
    // Lowered first so that the refill on levelling up can be seen.
    s->health = 10;
    // The first level costs 100, which leaves 30. The next one costs 125, so a single level is
    // gained, with maximum health up from 100 to 110 and health filled to it.
    s->gainEXP(130);
    EXPECT_EQ(s->level, 2);
    EXPECT_EQ(s->exp, 30);
    EXPECT_EQ(s->maxExp, 125);
    EXPECT_EQ(s->maxHealth, 110);
    EXPECT_EQ(s->health, 110);
    // Zero and negative amounts change nothing; experience cannot be taken away this way.
    s->gainEXP(0);
    s->gainEXP(-5);
    EXPECT_EQ(s->exp, 30);
}

TEST_F(KitTest, ASwingHurtsOnlyWhatIsInFrontAndInReach) {
    GameObject& p = character("Walker", "Player", {0, 0, 0});
    // The walker faces +z. Front and Behind are equally far away, so direction alone separates
    // them, while Far is in the right direction but out of reach.
    GameObject& front = character("Front", "Enemy", {0, 0, 1.8f});
    GameObject& behind = character("Behind", "Enemy", {0, 0, -1.8f});
    GameObject& far = character("Far", "Enemy", {0, 0, 6.0f});
    frames(1);
    ScriptedInput in;
    in.pressKey(KeyCode::F);
    frames(2);
    auto* attack = p.getComponent<CharacterAttackC>();
    EXPECT_TRUE(attack->isCasting);
    // The swing has begun by now but the blow lands later, so more frames pass before health is
    // read. One hit costs 10.
    frames(15);
    EXPECT_EQ(front.getComponent<CharacterStatusC>()->health, 90);
    EXPECT_EQ(behind.getComponent<CharacterStatusC>()->health, 100);
    EXPECT_EQ(far.getComponent<CharacterStatusC>()->health, 100);
    EXPECT_EQ(attack->lastTarget.get(), &front);
    EXPECT_TRUE(front.getComponent<CharacterAttackC>()->flinch);
    // No swing while the rider's motor is off (in the saddle).
    frames(40);
    // The swing must be over first; otherwise swing() could refuse because one is still running,
    // and the check on the motor would prove nothing.
    ASSERT_FALSE(attack->isCasting);
    p.getComponent<CharacterMotor>()->setEnabled(false);
    EXPECT_FALSE(attack->swing());
}

TEST_F(KitTest, FollowCameraSitsBehindAndAboveAndNeverLooksThroughAWall) {
    GameObject& p = character("Walker", "Player", {0, 0, 0});
    GameObject& cam = createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    auto& follow = cam.addComponent<FollowCameraC>();
    follow.target = Ref<GameObject>(p);
    follow.distance = 5.0f;
    frames(2);
    const Vec3 c = cam.transform().position();
    EXPECT_LT(c.z, -3.0f) << "behind";
    EXPECT_GT(c.y, 1.6f) << "above the look point";
    // The distance is measured from the look point 1.6 above the feet, not from the feet
    // themselves.
    EXPECT_NEAR(distance(c, p.transform().position() + Vec3(0, 1.6f, 0)), 5.0f, 1e-3f);

    // A wall between the look point and the camera pulls the camera in front of it.
    GameObject& wall = createObject("Wall");
    // The wall is 0.4 thick around z = -2.5, so its near face is at -2.3. The camera has to end up
    // on the walker's side of that face.
    wall.transform().setPosition({0, 2, -2.5f});
    wall.addComponent<BoxCollider>(Vec3(10, 6, 0.4f));
    frames(2);
    EXPECT_GT(cam.transform().position().z, -2.3f);
    EXPECT_LT(follow.currentDistance, 5.0f);

    // Looking around with the locked mouse turns a walking target as it moves.
    VirtualInput::setCursorLockState(CursorLockMode::Locked);
    ScriptedInput in;
    VirtualInput::moveMouse({360.0f, 0.0f}); // 90 degrees at 2.5 degrees per unit
    // The axis is held because a standing target is not turned by the camera; it takes the
    // camera's yaw while moving.
    in.holdAxis("Vertical", 1.0f);
    frames(3);
    EXPECT_NEAR(follow.yaw, 90.0f, 1e-3f);
    EXPECT_NEAR(p.transform().eulerAngles().y, 90.0f, 1e-2f);

    // A mount steers itself: the camera swings in behind it instead.
    GameObject& horse = character("Horse", "Mount", {20, 0, 0});
    // The camera's yaw is still 90 from the mouse, so it must come round another 90 degrees while
    // the horse keeps its own heading.
    horse.transform().setEulerAngles({0, 180, 0});
    follow.target = Ref<GameObject>(horse);
    in.releaseAxis("Vertical");
    engine.runFor(3.0, kFrame);
    // deltaAngle compares across the wrap, so a yaw of -179 counts as 1 degree away from 180.
    EXPECT_NEAR(deltaAngle(follow.yaw, 180.0f), 0.0f, 2.0f);
    EXPECT_NEAR(horse.transform().eulerAngles().y, 180.0f, 1e-2f);
}

TEST_F(KitTest, AllyFollowsItsMasterAndWaitsCloseBy) {
    GameObject& master = character("Walker", "Player", {0, 0, 0});
    GameObject& dog = character("Dog", "Untagged", {0, 0, -12});
    auto& ally = dog.addComponent<AllyAIC>();
    // Set before the first frame, so the ally already has somebody to follow when it first
    // updates.
    ally.master = Ref<GameObject>(master);
    frames(1);
    EXPECT_TRUE(ally.following);
    EXPECT_FLOAT_EQ(ally.speed, ally.runSpeed) << "far behind, it runs";
    engine.runFor(4.0, kFrame);
    EXPECT_FALSE(ally.following);
    const float d = distance(dog.transform().position(), master.transform().position());
    EXPECT_LT(d, ally.followDistance + 0.6f);
    // Left far behind, it is put back beside its master.
    master.transform().setPosition({80, 0, 0});
    // Two frames are far too short to run 80 units, so being near the master again proves the ally
    // was moved there.
    frames(2);
    EXPECT_LT(distance(dog.transform().position(), master.transform().position()), 3.0f);
}
