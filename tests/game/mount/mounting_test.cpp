// A walking rider getting on and off a mount with no race around it.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/follow_camera_c.h"
#include "game/mount/mount_activator.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/switch_aim_mode_c.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The rider's animation states. An exit time of 1 lets GetOn and GetOff play to their end before
// moving on, and these lengths, 0.8 and 0.6 seconds, set the waits used in the tests. The two
// triggers work from any state.
std::shared_ptr<AnimatorController> riderGraph() {
    auto g = std::make_shared<AnimatorController>("Rider");
    g->addTrigger("riding").addTrigger("getoff");
    g->addState("idle", 1.0f, true).addState("GetOn", 0.8f).addState("Riding", 1.0f, true);
    g->addState("GetOff", 0.6f);
    g->addAnyStateTransition("GetOn").trigger("riding");
    g->addTransition("GetOn", "Riding").afterExitTime(1.0f);
    g->addAnyStateTransition("GetOff").trigger("getoff");
    g->addTransition("GetOff", "idle").afterExitTime(1.0f);
    return g;
}

// A rider standing 2 units from a free horse, with the camera following the rider. The tests call
// the mount directly or go through MountActivator, then step the engine until the get-on or
// get-off clip has run out.
struct MountingTest : ::testing::Test {
    Engine engine;
    GameObject* rider = nullptr;
    GameObject* horse = nullptr;
    MountControllerC* mount = nullptr;
    FollowCameraC* follow = nullptr;
    Animator* riderAnimator = nullptr;

    void SetUp() override {
        VirtualInput::reset();
        // A static flag shared by all tests in the program. Left on by a test that ends in
        // mid-mount, it would carry over into the next one.
        GlobalConditionC::freezePlayer = false;
        createObject("Ground").addComponent<PlaneCollider>();
        GameObject& cam = createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        follow = &cam.addComponent<FollowCameraC>();
        // These two camera settings differ from what the aim switch brings (1.7 and no lock-on),
        // so a test can tell whether mounting changed them.
        follow->targetHeight = 2.0f;
        follow->lockOn = true;

        rider = &createObject("Rider");
        rider->setTag("Player");
        rider->transform().setPosition({2, 0, 0});
        rider->addComponent<CharacterController>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
        rider->addComponent<CharacterMotor>();
        GameObject& model = createObject("RiderModel", &rider->transform());
        // The animator sits on a child model, and the attack component's mainModel is the link to
        // it. With useGraph on, the rider is animated by this graph and not by a ClipPlayer.
        riderAnimator = &model.addComponent<Animator>(riderGraph());
        auto& attack = rider->addComponent<CharacterAttackC>();
        attack.mainModel = Ref<GameObject>(model);
        attack.useGraph = true;
        follow->target = Ref<GameObject>(*rider);

        horse = &createObject("Horse");
        horse->setTag("Mount");
        horse->addComponent<CharacterController>(0.6f, 2.6f).setCenter({0, 1.3f, 0});
        horse->addComponent<CharacterMotor>();
        auto graph = std::make_shared<AnimatorController>("Horse");
        graph->addBool("run").addBool("Faster").addState("Run", 1.0f, true);
        auto& a = horse->addComponent<Animator>(graph);
        mount = &horse->addComponent<MountControllerC>();
        mount->RacerAnimator = Ref<Animator>(a);
        mount->useGraph = true;
        // One seat serves as both the riding place and the place for getting on, 1.1 above the
        // horse's feet.
        GameObject& seat = createObject("Seat", &horse->transform());
        seat.transform().setLocalPosition({0, 1.1f, 0});
        mount->mountPoint = Ref<GameObject>(seat);
        mount->getOnPosition = Ref<GameObject>(seat);
        engine.runFrame(kFrame);
        // Cleared after the first frame, so that set-up done in that frame cannot change the flag
        // again before a test begins.
        mount->onRiding = false; // standing free
    }
    void TearDown() override {
        VirtualInput::reset();
        GlobalConditionC::freezePlayer = false;
    }
    // The character controllers are the colliders of the pair, which is the form
    // Physics::getIgnoreCollision() takes them in.
    Collider& riderCollider() { return *rider->getComponent<CharacterController>(); }
    Collider& horseCollider() { return *horse->getComponent<CharacterController>(); }
    void seconds(double s) { engine.runFor(s, kFrame); }
};
} // namespace

TEST_F(MountingTest, FreeMountingRiddenDismountingFreeWithTheCameraTargets) {
    auto* aim = &rider->addComponent<SwitchAimModeC>();
    // This component supplies the camera height used while riding. A rider without it is covered
    // by a separate test below.
    aim->targetHeightNormal = 1.7f;
    // The checks that follow run before any frame, so seating, freezing and parenting must all
    // happen inside this call; the clip just delays the end of the freeze.
    mount->GetOn(*rider);
    // Mounting.
    EXPECT_TRUE(mount->onRiding);
    // There are two separate holds: `freeze` belongs to this mount, while freezePlayer is global
    // and stops the walking player.
    EXPECT_TRUE(mount->freeze);
    EXPECT_TRUE(GlobalConditionC::freezePlayer);
    EXPECT_FALSE(rider->getComponent<CharacterMotor>()->enabled());
    // The seated rider is inside the horse's capsule, so the two would push each other apart if
    // their collision stayed on.
    EXPECT_TRUE(Physics::getIgnoreCollision(riderCollider(), horseCollider()));
    EXPECT_EQ(rider->transform().parent(),
              &horse->transform().find("Seat")->gameObject().transform());
    // The horse stands at the origin, so the seat's local offset is also the rider's world
    // position.
    EXPECT_EQ(rider->transform().position(), Vec3(0, 1.1f, 0));
    EXPECT_EQ(follow->target.get(), rider) << "the camera changes once the rider is seated";
    seconds(0.5);
    EXPECT_TRUE(mount->freeze) << "the get-on clip (0.8 s) is still playing";
    // One second in total, past the 0.8 second clip, so the rider is now seated.
    seconds(0.5);
    // Ridden.
    EXPECT_FALSE(mount->freeze);
    EXPECT_EQ(follow->target.get(), horse);
    EXPECT_FLOAT_EQ(follow->targetHeight, 1.7f);
    EXPECT_FALSE(follow->lockOn);

    mount->GetOff();
    // Dismounting.
    EXPECT_FALSE(mount->onRiding);
    EXPECT_TRUE(mount->freeze);
    // The motor comes back at once, yet the global freeze lasts until the 0.6 second get-off clip
    // is over, so the player still cannot walk away.
    EXPECT_TRUE(rider->getComponent<CharacterMotor>()->enabled());
    EXPECT_TRUE(GlobalConditionC::freezePlayer);
    seconds(0.9);
    // Free.
    EXPECT_FALSE(mount->freeze);
    EXPECT_FALSE(GlobalConditionC::freezePlayer);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    // Collision between the two returns once the rider has left the horse, along with the camera.
    EXPECT_FALSE(Physics::getIgnoreCollision(riderCollider(), horseCollider()));
    EXPECT_EQ(follow->target.get(), rider);
}

TEST_F(MountingTest, GetOnARiddenMountChangesNothing) {
    mount->onRiding = true;
    // The call is refused before it touches anything: no freeze, no new parent and no stored
    // player.
    mount->GetOn(*rider);
    EXPECT_FALSE(mount->freeze);
    EXPECT_FALSE(GlobalConditionC::freezePlayer);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_EQ(mount->player.get(), nullptr);
}

TEST_F(MountingTest, WithoutAMountPointTheRiderSitsOnTheMountItself) {
    // With neither place set, the mount's own transform becomes the parent and the rider keeps its
    // world position rather than jumping to the horse's origin.
    mount->mountPoint.reset();
    mount->getOnPosition.reset();
    mount->GetOn(*rider);
    EXPECT_EQ(rider->transform().parent(), &horse->transform());
    EXPECT_EQ(rider->transform().position(), Vec3(2, 0, 0)) << "placed where it stood";
}

TEST_F(MountingTest, ARiderWithoutTheAimSwitchKeepsTheCamerasHeightAndLockOn) {
    mount->GetOn(*rider);
    seconds(1.0);
    EXPECT_EQ(follow->target.get(), horse) << "only the target changes";
    EXPECT_FLOAT_EQ(follow->targetHeight, 2.0f);
    EXPECT_TRUE(follow->lockOn);
}

TEST_F(MountingTest, DestroySelfRemovesOnlyAFreeMountAndDeactivateDropsTheRider) {
    mount->GetOn(*rider);
    seconds(1.0);
    sendMessage(*horse, "DestroySelf");
    // Destruction shows after a frame, so one must pass before the horse's survival means
    // anything.
    engine.runFrame(kFrame);
    ASSERT_NE(findObject("Horse"), nullptr) << "a ridden mount stays";

    // Unlike DestroySelf, this also works with a rider on: it lets the rider go at once, skipping
    // the wait for the get-off clip, and then removes the horse.
    sendMessage(*horse, "Deactivate");
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_FALSE(GlobalConditionC::freezePlayer);
    EXPECT_TRUE(rider->getComponent<CharacterMotor>()->enabled());
    EXPECT_EQ(follow->target.get(), rider);
    // Read before the next frame, in which the animator would take the trigger and clear it.
    EXPECT_EQ(riderAnimator->isTriggerSet("getoff"), true);
    engine.runFrame(kFrame);
    // The rider was unparented first and so is not removed with its parent. `horse` and `mount` no
    // longer point to live objects after this.
    EXPECT_EQ(findObject("Horse"), nullptr);
}

TEST_F(MountingTest, ALegacyRiderPlaysTheGetOnAndRidingClips) {
    auto* attack = rider->getComponent<CharacterAttackC>();
    // Switches the rider from the animator graph to named clips on a ClipPlayer.
    attack->useGraph = false;
    auto& clips = rider->transform().find("RiderModel")->gameObject().addComponent<ClipPlayer>();
    // Nothing may start by itself, or isPlaying() would not show that the mount started the clip.
    clips.playAutomatically = false;
    // Three clips of half a second. Just "ride" loops; the other two end by themselves, and the
    // waits of 0.6 and 0.7 seconds are chosen to outlast them.
    for (const char* c : {"on", "ride", "off"})
        clips.addClip(AnimationClip::create(
            c, 0.5f, std::string(c) == "ride" ? WrapMode::Loop : WrapMode::Once));
    mount->legacyAnimationSet.getOnAnimation = "on";
    mount->legacyAnimationSet.ridingAnimation = "ride";
    mount->legacyAnimationSet.getOffAnimation = "off";
    mount->GetOn(*rider);
    EXPECT_TRUE(clips.isPlaying("on"));
    // The clip plays on layer 2, above clips left on the default layer 0.
    EXPECT_EQ(clips.state("on")->layer, 2);
    seconds(0.6);
    EXPECT_TRUE(clips.isPlaying("ride"));
    EXPECT_FALSE(mount->freeze);
    mount->GetOff();
    // The looping clip has to be stopped explicitly, since it would never end on its own.
    EXPECT_FALSE(clips.isPlaying("ride"));
    EXPECT_TRUE(clips.isPlaying("off"));
    seconds(0.7);
    EXPECT_FALSE(clips.isPlaying("off"));
    EXPECT_FALSE(GlobalConditionC::freezePlayer);
}

TEST_F(MountingTest, TheRideButtonShowsOnlyWhileAFreeMountIsWithinReach) {
    auto& act = createObject("Rules").addComponent<MountActivator>();
    GameObject& ride = createObject("InteractBtn");
    act.interactButton = Ref<GameObject>(ride);
    engine.runFrame(kFrame);
    ASSERT_EQ(act.nearest(), mount);
    EXPECT_TRUE(ride.activeSelf()) << "a mount within reach";

    GameObject* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The mount stands at the origin, so this is 5 units beyond the activator's reach.
    player->transform().setPosition({act.reach + 5.0f, 0, 0});
    engine.runFrame(kFrame);
    EXPECT_FALSE(ride.activeSelf()) << "nothing within reach: the button would do nothing";

    player->transform().setPosition({2, 0, 0});
    engine.runFrame(kFrame);
    ASSERT_TRUE(ride.activeSelf());
    // Does what a press of the button does. The button goes off as soon as getting on begins, not
    // when the rider is seated.
    act.Interact();
    engine.runFrame(kFrame);
    EXPECT_TRUE(act.ridden() != nullptr);
    EXPECT_FALSE(ride.activeSelf()) << "getting on";
    seconds(1.0);
    EXPECT_TRUE(mount->onRiding);
    EXPECT_FALSE(ride.activeSelf()) << "riding";
}

TEST_F(MountingTest, TheActivatorSeatsWithEAndReleasesTheMountOnlyWhileRidden) {
    auto& act = createObject("Rules").addComponent<MountActivator>();
    ScriptedInput in;
    engine.runFrame(kFrame);
    ASSERT_EQ(act.nearest(), mount);
    // The down arrow holds E for the race; it does not seat anybody.
    in.pressKey(KeyCode::DownArrow);
    VirtualInput::setKey(KeyCode::E, true, InputSource::Gamepad);
    engine.runFrame(kFrame);
    // E is let go and a frame passes, so that the next press counts as a new one.
    VirtualInput::setKey(KeyCode::E, false, InputSource::Gamepad);
    engine.runFrame(kFrame);
    EXPECT_FALSE(mount->onRiding);

    in.pressKey(KeyCode::E);
    // Gives the scripted press time to reach the activator; the ride has begun but the 0.8 second
    // clip is still running.
    engine.runFrames(2, kFrame);
    EXPECT_TRUE(mount->onRiding);
    EXPECT_FALSE(mount->StartRace) << "held while the rider is being seated";
    // Outlasts the get-on clip. With no race around, the activator itself sets StartRace when the
    // rider is seated and clears it again on getting off.
    seconds(1.0);
    EXPECT_TRUE(mount->StartRace) << "released once seated: no race to wait for";
    in.pressKey(KeyCode::JoystickButton2);
    engine.runFrames(2, kFrame);
    EXPECT_FALSE(mount->onRiding) << "a gamepad's X gets off";
    EXPECT_FALSE(mount->StartRace);
    seconds(1.0);
    EXPECT_EQ(act.ridden(), nullptr);
    // A free mount does not answer the walking player's jump.
    in.holdAxis("Jump", 1.0f);
    engine.runFrames(3, kFrame);
    EXPECT_FALSE(mount->inAir);
}
