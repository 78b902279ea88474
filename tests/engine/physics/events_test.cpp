// Trigger overlaps and contact begins: who hears what, when, and in which order.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "physics_test_support.h"

using namespace engine;
using namespace physics_test;

namespace {
// Keeps the matching lines in their logged order, so a caller can check sequence as well as
// content. The match is a plain substring test over the whole line, object names included; callers
// that mean the verb alone pass it with a space on each side, as in " enter ".
std::vector<std::string> only(const std::vector<std::string>& lines, const char* word) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(word) != std::string::npos) out.push_back(l);
    return out;
}
} // namespace

// Both objects carry a Recorder on one shared log, so each event should appear twice, once from
// each side. Sixty moves of 0.2 m carry the player 12 m, right through a gate that spans z 4.5 to
// 5.5.
TEST(Triggers, APassGivesOneEnterAndOneExitToBothObjects) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground();
    box("Gate", {0.0f, 1.0f, 5.0f}, {4.0f, 2.0f, 1.0f}, true).addComponent<Recorder>(log);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    cc.gameObject().addComponent<Recorder>(log);
    for (int i = 0; i < 60; ++i) {
        // The small downward part of each move presses the controller onto the ground while it
        // walks.
        cc.move({0.0f, -0.05f, 0.2f});
        engine.runFrame(kFrame);
    }
    // Shows that the trigger did not block the walk; a player stopped at the gate could never
    // produce the exits checked below.
    EXPECT_GT(cc.transform().position().z, 10.0f);
    const auto triggers = only(log.lines, "enter");
    EXPECT_EQ(only(log.lines, " enter "),
              (std::vector<std::string>{"Gate enter Player", "Player enter Gate"}));
    EXPECT_EQ(only(log.lines, " exit "),
              (std::vector<std::string>{"Gate exit Player", "Player exit Gate"}));
    // The enters come before the exits.
    const auto first = std::find(log.lines.begin(), log.lines.end(), "Gate enter Player");
    const auto last = std::find(log.lines.begin(), log.lines.end(), "Gate exit Player");
    EXPECT_LT(first, last);
}

// The runner is moved only through its transform, so the overlap has to be found from where its
// box stands when the frame runs. It covers 15 m in 60 frames, and its 1 m box meets the volume
// while its centre is between about z 5 and z 7.
TEST(Triggers, ACollidersMovedByItsTransformMeetsStillTriggers) {
    // A racer carried along by code, with a box and no controller or body.
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    box("Finish", {0.0f, 1.0f, 6.0f}, {6.0f, 2.0f, 1.0f}, true).addComponent<Recorder>(log);
    GameObject& runner = box("Runner", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    runner.addComponent<Recorder>(log);
    // The rock spans x 2.5 to 3.5 and so reaches into the volume, which ends at x 3. It never
    // moves, and the exact list below has no line for it. The runner, at most 0.5 m to either side
    // of x 0, passes without touching it.
    box("Rock", {3.0f, 1.0f, 6.0f}, {1.0f, 1.0f, 1.0f}); // still scenery inside the volume
    for (int i = 0; i < 60; ++i) {
        runner.transform().translate({0.0f, 0.0f, 0.25f});
        engine.runFrame(kFrame);
    }
    // Comparing the whole log, not a filtered part, is what proves the rock stayed silent.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Finish enter Runner", "Runner enter Finish",
                                                   "Finish exit Runner", "Runner exit Finish"}));
}

// The volumes have no Recorder, so the log holds the runner's side alone and the order of its exit
// and enter can be read directly.
TEST(Triggers, ExitsComeBeforeEntersWithinAStep) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    // Two volumes side by side: in one step the runner leaves A and enters B.
    box("A", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    box("B", {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, true);
    GameObject& runner = box("Runner", {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    runner.addComponent<Rigidbody>().setKinematic(true);
    runner.addComponent<Recorder>(log);
    engine.runFrame(kFrame);
    // A covers z -0.5 to 0.5 and B covers 1.5 to 2.5, so this 2 m jump ends one overlap and starts
    // the other between two frames. Smaller steps would put the events in separate frames and
    // prove nothing about their order.
    runner.transform().setPosition({0.0f, 0.0f, 2.0f});
    engine.runFrame(kFrame);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Runner enter A", "Runner exit A", "Runner enter B"}));
}

// One way to end an overlap without moving anything, with the action that undoes it. The actions
// are plain function pointers, so the lambdas given for them cannot capture and must reach other
// objects by name.
struct Switch {
    const char* name;
    void (*off)(GameObject& volume);
    void (*on)(GameObject& volume);
    // False where switching off also silences the volume's own components; the player's exit is
    // expected in every case.
    bool volumeHearsExit;
};

class SwitchingOff : public ::testing::TestWithParam<Switch> {};

// The player stands inside the zone from the start, so no move is needed: one frame gives the
// enters. The zone is made first, yet the player's line is expected first.
TEST_P(SwitchingOff, EndsTheOverlapAtOnceWithAnExit) {
    const Switch s = GetParam();
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground();
    GameObject& zone = box("Zone", {0.0f, 1.0f, 0.0f}, {6.0f, 2.0f, 6.0f}, true);
    zone.addComponent<Recorder>(log);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    cc.gameObject().addComponent<Recorder>(log);
    engine.runFrame(kFrame);
    ASSERT_EQ(log.lines, (std::vector<std::string>{"Player enter Zone", "Zone enter Player"}));
    log.lines.clear();

    // No frame runs between this call and the check after it, so the exit has to be delivered from
    // inside the call itself.
    s.off(zone);
    std::vector<std::string> expected{"Player exit Zone"};
    if (s.volumeHearsExit) expected.push_back("Zone exit Player");
    EXPECT_EQ(log.lines, expected) << "at once, not at the next step";
    // Further frames must not repeat the exit, nor enter again while the two shapes still overlap
    // in space.
    engine.runFrames(3, kFrame);
    EXPECT_EQ(log.lines, expected) << "and nothing more while it is off";

    log.lines.clear();
    // Nothing has moved meanwhile, so the new enters show that an overlap is forgotten when it is
    // switched off, not merely muted.
    s.on(zone);
    engine.runFrame(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Player enter Zone", "Zone enter Player"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchingOff,
    ::testing::Values(
        Switch{"DisableCollider",
               [](GameObject& z) { z.getComponent<BoxCollider>()->setEnabled(false); },
               [](GameObject& z) { z.getComponent<BoxCollider>()->setEnabled(true); }, true},
        // An inactive object's components hear nothing.
        Switch{"DeactivateObject", [](GameObject& z) { z.setActive(false); },
               [](GameObject& z) { z.setActive(true); }, false},
        Switch{"Ignore",
               [](GameObject& z) {
                   Physics::ignoreCollision(
                       *z.getComponent<BoxCollider>(),
                       *findObject("Player")->getComponent<CharacterController>());
               },
               [](GameObject& z) {
                   // The trailing false lifts the ignore for the same pair; the call without it,
                   // in the action above, sets it.
                   Physics::ignoreCollision(
                       *z.getComponent<BoxCollider>(),
                       *findObject("Player")->getComponent<CharacterController>(), false);
               },
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// The crate has no Recorder, so only the zone's side is logged. The exit must still name the crate
// although it is being destroyed, and it must come once within the two frames.
TEST(Triggers, DestroyingAnObjectInsideAVolumeEndsItsOverlap) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    GameObject& zone = box("Zone", {0.0f, 0.0f, 0.0f}, {6.0f, 2.0f, 6.0f}, true);
    zone.addComponent<Recorder>(log);
    GameObject& crate = box("Crate", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    crate.addComponent<Rigidbody>();
    engine.runFrame(kFrame);
    ASSERT_EQ(log.lines, (std::vector<std::string>{"Zone enter Crate"}));
    destroy(crate);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Zone enter Crate", "Zone exit Crate"}));
}

TEST(Triggers, ACallbackThatSwitchesAVolumeOffIsSafe) {
    // A pickup hides itself when entered; its exit follows its enter.
    struct Pickup : Component {
        // Deactivates the volume from inside the delivery of its own enter event, so the overlap
        // ends while events are still being handed out.
        void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
    };
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground();
    // The coins stand at z 2, 4, 6, 8 and 10, and the player's 80 moves of 0.2 m cover 16 m, past
    // them all.
    for (int i = 0; i < 5; ++i) {
        GameObject& coin = box("Coin" + std::to_string(i), {0.0f, 1.0f, 2.0f + 2.0f * i},
                               {1.0f, 1.0f, 1.0f}, true);
        coin.addComponent<Pickup>();
    }
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    cc.gameObject().addComponent<Recorder>(log);
    for (int i = 0; i < 80; ++i) {
        cc.move({0.0f, -0.05f, 0.2f});
        engine.runFrame(kFrame);
    }
    // The coins do not record, so five lines mean one enter per coin, heard by the player.
    ASSERT_EQ(only(log.lines, "enter").size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Coin" + std::to_string(i);
        const auto enter = std::find(log.lines.begin(), log.lines.end(), "Player enter " + name);
        const auto exit = std::find(log.lines.begin(), log.lines.end(), "Player exit " + name);
        ASSERT_NE(exit, log.lines.end()) << name;
        // The exit must be the very next line, with no other coin's event or repeated enter
        // between the two.
        EXPECT_EQ(exit, enter + 1) << name;
    }
}

// Runs the same scene twice, with its objects made in forward and in reversed order, and compares
// the complete logs line by line. In the reversed run the controllers exist before the volumes,
// and the ground comes last.
TEST(Triggers, TheOrderDoesNotDependOnTheOrderObjectsWereMade) {
    auto run = [](bool reversed) {
        EventLog log;
        Engine engine;
        std::vector<std::function<void()>> makers;
        makers.push_back([] { ground(); });
        // Two volumes at the same distance (they are entered in the same step)
        // and a third one further on; two controllers side by side.
        for (auto [name, z] :
             std::vector<std::pair<const char*, float>>{{"A", 4.0f}, {"B", 4.0f}, {"C", 8.0f}})
            makers.push_back([&log, name = std::string(name), z = z] {
                // B is shifted 0.6 m sideways so that it does not coincide with A, but both span z
                // 3.5 to 4.5. The riders at x -1 and 1 are within the width of both, so each rider
                // reaches the two volumes in the same step.
                box(name, {name == "B" ? 0.6f : 0.0f, 1.0f, z}, {6.0f, 2.0f, 1.0f}, true)
                    .addComponent<Recorder>(log);
            });
        for (int i = 0; i < 2; ++i)
            makers.push_back([&log, i] {
                controller(i == 0 ? "R1" : "R2", {i == 0 ? -1.0f : 1.0f, 0.1f, 0.0f})
                    .gameObject()
                    .addComponent<Recorder>(log);
            });
        if (reversed) std::reverse(makers.begin(), makers.end());
        for (auto& m : makers)
            m();
        // The makers return nothing and run in either order, so the riders are looked up by name
        // once all of them exist.
        CharacterController* riders[2] = {findObject("R1")->getComponent<CharacterController>(),
                                          findObject("R2")->getComponent<CharacterController>()};
        // Seventy steps of 0.2 m make 14 m, well past the far side of C at z 8.5, so every enter
        // has its exit before the log is taken.
        for (int f = 0; f < 70; ++f) {
            // Moved by transform, so who moves first plays no part.
            for (auto* r : riders)
                r->transform().translate({0.0f, 0.0f, 0.2f});
            engine.runFrame(kFrame);
        }
        // The lines are copied out before the engine is destroyed, so whatever it reports while
        // tearing down is not part of the comparison.
        return log.lines;
    };
    const auto forward = run(false);
    EXPECT_EQ(forward.size(), 24u); // 2 riders x 3 volumes x (enter + exit) x both sides
    EXPECT_EQ(forward, run(true));
}

// The animal rests on the terrain and is pushed into the wall. Its front is 0.5 m ahead of its
// centre and the wall's face is at z 3.5, so they meet near z 3. The contacts last for many
// frames, but each pair may report only its beginning.
TEST(Contacts, ARigidBodyBeginsEachContactWithASolidOnce) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    box("Wall", {0.0f, 1.0f, 4.0f}, {6.0f, 2.0f, 1.0f}).addComponent<Recorder>(log);
    box("Terrain", {0.0f, -0.5f, 0.0f}, {50.0f, 1.0f, 50.0f}).addComponent<Recorder>(log);
    GameObject& animal = box("Animal", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& body = animal.addComponent<Rigidbody>();
    animal.addComponent<Recorder>(log);
    for (int i = 0; i < 35; ++i) {
        // Each target is taken from where the body really is, so a blocked body is asked for
        // another 0.1 m and the targets do not run on ahead of it.
        body.movePosition(body.position() + Vec3(0.0f, 0.0f, 0.1f));
        engine.runFrame(kFrame);
    }
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Animal collide Terrain", "Terrain collide Animal",
                                        "Animal collide Wall", "Wall collide Animal"}));

    // Lifted clear and put back: the terrain contact begins again, kinematic or not.
    log.lines.clear();
    body.setKinematic(true);
    // One frame at y 5 separates the animal from the terrain; without it the old contact would
    // simply continue. The way back leads to z 0, far from the wall, so only the terrain pair is
    // expected.
    body.movePosition({0.0f, 5.0f, 0.0f});
    engine.runFrame(kFrame);
    body.movePosition({0.0f, 0.5f, 0.0f});
    engine.runFrames(3, kFrame);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Animal collide Terrain", "Terrain collide Animal"}));
}

// No frame is run here: blocking and hit reports both have to come from the move calls themselves.
TEST(Contacts, IgnoredPairsNeitherBlockNorReport) {
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    ground();
    GameObject& wall = box("Wall", {0.0f, 1.0f, 3.0f}, {20.0f, 2.0f, 1.0f});
    wall.addComponent<Recorder>(log);
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    auto& wallBox = *wall.getComponent<BoxCollider>();
    Physics::ignoreCollision(cc, wallBox);
    // Asks with the two colliders swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics::getIgnoreCollision(wallBox, cc));
    for (int i = 0; i < 40; ++i)
        cc.move({0.0f, -0.05f, 0.1f});
    EXPECT_GT(cc.transform().position().z, 3.5f) << "passes through";
    EXPECT_TRUE(log.lines.empty());

    // Lifting the ignore must take effect on the very next moves. Unblocked, they would again
    // reach z 4; the wall's near face is at z 2.5, and the limit of 2.0 leaves room for the
    // controller's own width.
    Physics::ignoreCollision(cc, wallBox, false);
    cc.transform().setPosition({0.0f, 0.1f, 0.0f});
    for (int i = 0; i < 40; ++i)
        cc.move({0.0f, -0.05f, 0.1f});
    EXPECT_LT(cc.transform().position().z, 2.0f) << "blocks again";
    // Many of the 40 moves push against the wall, yet the touch is logged once.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Wall collide Player"}));
}

TEST(Contacts, AnIgnoreStartedInsideTheHitStillLetsTheOtherSideHearTheTouch) {
    // A mount in the air makes a rod it touches pass-through; the rod still
    // has to learn that it was knocked.
    struct PassThrough : Component {
        // Runs during the move that found the hit, so the pair is already ignored by the time the
        // rod's side is due to be told.
        void onControllerColliderHit(const ControllerHit& hit) override {
            if (hit.gameObject().compareTag("Rod"))
                Physics::ignoreCollision(*hit.controller, *hit.collider);
        }
    };
    EventLog log; // outlives the engine, which still reports while it tears down
    Engine engine;
    GameObject& rod = box("Rod", {0.0f, 1.0f, 2.0f}, {4.0f, 0.1f, 0.1f});
    rod.setTag("Rod");
    rod.addComponent<Recorder>(log);
    CharacterController& cc = controller("Player", {0.0f, 0.0f, 0.0f});
    cc.gameObject().addComponent<PassThrough>();
    for (int i = 0; i < 20; ++i)
        cc.move({0.0f, 0.0f, 0.25f});
    // Twenty moves of 0.25 m make 5 m, so passing 4 means that the rod at z 2 stopped the player
    // for a few moves at most.
    EXPECT_GT(cc.transform().position().z, 4.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Rod collide Player"}));
}

// Covers a zero extent, a negative radius, a radius that is not a number and a sound box at a
// position that is not a number. Three frames run, so a complaint repeated every frame would push
// the count above one.
TEST(Colliders, BadSizesAndPositionsAreLeftOutWithOneLogLine) {
    Engine engine;
    Log::clear();
    ground();
    createObject("Flat").addComponent<BoxCollider>(Vec3(1.0f, 0.0f, 1.0f));
    createObject("Negative").addComponent<SphereCollider>(-1.0f);
    auto& capsule = createObject("NotANumber").addComponent<CapsuleCollider>(std::nanf(""), 2.0f);
    GameObject& lost = box("Lost", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    lost.transform().setPosition({std::nanf(""), 0.0f, 0.0f});
    CharacterController& cc = controller("Player", {0.0f, 0.1f, 0.0f});
    engine.runFrames(3, kFrame);
    for (const char* name : {"\"Flat\"", "\"Negative\"", "\"NotANumber\"", "\"Lost\""})
        EXPECT_EQ(Log::count(name), 1u) << name;
    EXPECT_FALSE(capsule.inWorld());
    EXPECT_EQ(Physics::activeWorld()->colliderCount(), 2u); // the ground and the controller

    // The world carries on: moves and rays work as before.
    settle(cc);
    cc.move({0.0f, -0.1f, 0.5f});
    EXPECT_NEAR(cc.transform().position().z, 0.5f, 1e-3f);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_TRUE(Physics::raycast({0.0f, 10.0f, 3.0f}, kDown));

    // Given usable values they join in.
    capsule.setRadius(0.5f);
    lost.transform().setPosition({5.0f, 0.5f, 5.0f});
    engine.runFrame(kFrame);
    EXPECT_TRUE(capsule.inWorld());
    EXPECT_TRUE(lost.getComponent<BoxCollider>()->inWorld());
    // The box now stands on the ground with its top at y 1, so a ray straight down meets it before
    // the ground. This shows that queries find it, beyond what its own flag says.
    EXPECT_EQ(Physics::raycast({5.0f, 10.0f, 5.0f}, kDown).gameObject(), &lost);
}

// Only the keeper asks to survive the load. The steps after it move the collider, run frames and
// destroy it, which all depend on its being tied to the new scene's world and not to the old one.
TEST(Colliders, OnesKeptAcrossASceneLoadCarryOnInTheirNewScene) {
    Engine engine;
    struct Keep : Component {
        void awake() override { dontDestroyOnLoad(gameObject()); }
    };
    engine.registerScene("First", [](Scene&) {
        box("Keeper", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}).addComponent<Keep>();
        box("Local", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    });
    engine.registerScene("Second", [](Scene&) {});
    ASSERT_TRUE(engine.openScene("First"));
    engine.runFrame(kFrame);
    ASSERT_TRUE(engine.openScene("Second"));
    GameObject* keeper = findObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    auto* collider = keeper->getComponent<BoxCollider>();
    // Checked before any frame has run in the second scene, so the collider must already have
    // joined by the time the scene is open.
    EXPECT_TRUE(collider->inWorld());
    keeper->transform().setPosition({1.0f, 0.0f, 0.0f});
    engine.runFrames(2, kFrame);
    destroy(*keeper);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(findObject("Keeper"), nullptr);
}

// The cart has the body but no collider, and the wheel has the collider but no body. The zone does
// not record, so the two lines are the wheel's own and the one passed up to the cart, in that
// order.
TEST(Contacts, ACollidersBelowABodyReportToTheBodysObjectToo) {
    EventLog log;
    Engine engine;
    box("Zone", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
    GameObject& cart = createObject("Cart");
    cart.transform().setPosition({0.0f, 0.0f, -10.0f});
    cart.addComponent<Rigidbody>();
    cart.addComponent<Recorder>(log);
    GameObject& wheel = box("Wheel", {0.0f, 0.0f, -10.0f}, {0.5f, 0.5f, 0.5f});
    wheel.transform().setParent(&cart.transform());
    wheel.addComponent<Recorder>(log);
    engine.runFrame(kFrame);
    // Only the cart is moved; the wheel follows as its child from z -10, clear of the zone's -2 to
    // 2, to its middle.
    cart.transform().setPosition({0.0f, 0.0f, 0.0f});
    engine.runFrame(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Wheel enter Zone", "Cart enter Zone"}));
}
