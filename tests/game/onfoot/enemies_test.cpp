// Projectiles and damage areas, the enemy spawners, the targeted attack and
// what a death means, on small scenes stepped headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/text.h"
#include "game/content/ui_kit.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/character_status_c.h"
#include "game/kit/patrolling_enemy_ai_c.h"
#include "game/kit/projectile_status_c.h"
#include "game/onfoot/enemy_spawning.h"
#include "game/onfoot/game_controller.h"
#include "game/onfoot/hit_onpoint.h"
#include "game/onfoot/projectiles.h"
#include "game/onfoot/score_pop_up.h"
#include "game/race/quest_manager.h"
#include "game/race/race_rider.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Common ground for the tests below: an empty scene, an in-memory preference store, clean input
// and a fixed random seed. The engine sits behind a pointer so that SetUp can prepare the globals
// before it exists, and TearDown can destroy it while the input and the store are still there.
struct EnemiesTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        // A new store for each test means that counts kept in preferences, such as the stored
        // attacks, start from nothing.
        Prefs::install(PreferenceStore::inMemory());
        VirtualInput::reset();
        Log::clear();
        Random::seed(7);
        // The flag is static and a spawner that reaches its limit leaves it up, which would keep
        // the spawners of later tests quiet.
        spawnEnemy::stopEnemy = false;
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        Time::setTimeScale(1.0f);
        engine.reset();
        VirtualInput::reset();
        Prefs::install(nullptr);
        // The rules are a global hook that some tests install, so it is taken out again to keep
        // other tests free of it.
        CharacterStatusC::deathRules = nullptr;
    }
    void frames(int n) { engine->runFrames(n, kFrame); }
    // Counts unscaled time: at time scale 0.5, two seconds here are one second of game.
    void seconds(double s) { engine->runFor(s, kFrame); }
    GameObject& object(const std::string& name, const Vec3& at = Vec3(0.0f)) {
        GameObject& g = engine->activeScene().createObject(name);
        g.transform().setPosition(at);
        return g;
    }
    // Removes every object (roots only: a root takes its children with it).
    void clearScene() {
        for (GameObject* g : engine->activeScene().rootObjects())
            destroyImmediate(*g);
    }
    // Matches the whole name, so "Boar" does not count "Boar(Clone)".
    int count(const std::string& name) {
        int n = 0;
        for (GameObject* g : engine->activeScene().objects())
            if (g->name() == name) ++n;
        return n;
    }
    // A character with a status and a trigger body.
    GameObject& character(const std::string& name, const std::string& tag, const Vec3& at,
                          int health = 100) {
        // The body is a trigger without a Rigidbody. For a contact to be seen, the other object
        // must bring one, or the test must add one to the character.
        GameObject& g = object(name, at);
        g.setTag(tag);
        auto& status = g.addComponent<CharacterStatusC>();
        status.maxHealth = status.health = health;
        auto& body = g.addComponent<SphereCollider>(0.6f);
        body.setTrigger(true);
        return g;
    }
};

// A template that does no more than tag its copy. With no body and no behaviour, the copy stays
// exactly where the spawner put it, so its position can be checked later.
ObjectTemplate marked(const std::string& name) {
    return {.name = name, .build = [](GameObject& root) { root.setTag("Spawned"); }};
}

} // namespace

// ---- projectiles ---------------------------------------------------------------------

TEST_F(EnemiesTest, AShotFliesTwentyMetresInItsSecondAndStopsOnlyOnAnEnemy) {
    ObjectTemplate spark{.name = "Spark", .build = [](GameObject&) {}};
    GameObject& crate = character("Crate", "Untagged", {0, 0, 4});
    (void)crate;
    GameObject& boar = character("Boar", "Enemy", {0, 0, 12});
    GameObject& shot = object("Shot");
    auto& status = shot.addComponent<ProjectileStatusC>();
    status.hitEffect = spark;
    status.totalDamage = 15;
    shot.addComponent<SphereCollider>(0.2f).setTrigger(true);
    shot.addComponent<Rigidbody>();
    shot.addComponent<BulletShotC>();
    // The reference turns false once the object is destroyed. After that the plain `shot` must not
    // be touched.
    Ref<GameObject> alive(shot);
    frames(1);
    // The test adds a plain Rigidbody, and the shot has made it kinematic by the end of its first
    // frame.
    EXPECT_TRUE(shot.getComponent<Rigidbody>()->isKinematic());
    // Through the crate (not an enemy), onto the boar at 12 m, in about 0.6 s.
    for (int i = 0; i < 50 && alive; ++i)
        frames(1);
    // The loop ends at about 0.85 s, before the shot's life of one second is over, so it is the
    // boar that ended it and not its age.
    EXPECT_FALSE(alive) << "the enemy ends it";
    EXPECT_EQ(boar.getComponent<CharacterStatusC>()->health, 85);
    ASSERT_EQ(count("Spark(Clone)"), 1);
    for (GameObject* g : engine->activeScene().objects())
        if (g->name() == "Spark(Clone)") {
            // The effect appears at the enemy's own position. The point of contact would be
            // nearer, about 12 - 0.6 - 0.2 = 11.2 m.
            EXPECT_EQ(g->transform().position(), Vec3(0, 0, 12));
        }

    // Nothing in its way: it goes 20 m and is gone at its second.
    GameObject& free = object("Shot2", {50, 0, 0});
    free.addComponent<ProjectileStatusC>();
    free.addComponent<Rigidbody>();
    free.addComponent<BulletShotC>();
    Ref<GameObject> second(free);
    // At 20 m per second, 0.99 s gives 19.8 m, within the tolerance of 0.5. The next step goes to
    // 1.04 s, just past the shot's life.
    seconds(0.99);
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->transform().position().z, 20.0f, 0.5f);
    seconds(0.05);
    EXPECT_FALSE(second);
}

TEST_F(EnemiesTest, ASlashRidesAtItsShootersDepthAndWallsStopItUnlessItPenetrates) {
    for (bool penetrate : {false, true}) {
        GameObject& shooter = object("Shooter", {5, 0, 3});
        shooter.transform().setEulerAngles({0, 90, 0}); // facing +x
        object("Wall", {8, 0, 3}).setTag("Wall");
        findObject("Wall")->addComponent<BoxCollider>(Vec3(1, 4, 4));
        GameObject& slash = object("Slash", {7, 1, 5});
        auto& status = slash.addComponent<ProjectileStatusC>();
        status.shooter = Ref<GameObject>(shooter);
        slash.addComponent<SphereCollider>(0.5f).setTrigger(true);
        slash.addComponent<Rigidbody>().setKinematic(true); // contacts need a moving body
        slash.addComponent<BulletSetParentC>().penetrate = penetrate;
        Ref<GameObject> alive(slash);
        frames(1);
        // The slash becomes a child of its shooter, so from here on moving the shooter carries it
        // along.
        EXPECT_EQ(slash.transform().parent(), &shooter.transform());
        EXPECT_NEAR(slash.transform().position().x, 7.0f, 1e-4f);
        EXPECT_NEAR(slash.transform().position().y, 1.0f, 1e-4f);
        // The shooter faces +x, which makes world z its sideways direction. The slash began at z 5
        // and is pulled to 3, while x and y stay as they were.
        EXPECT_NEAR(slash.transform().position().z, 3.0f, 1e-4f) << "at the shooter's z";
        // The shooter steps 1.2 m along x, which takes its child from x 7 to 8.2, into the wall
        // centred at 8.
        shooter.transform().setPosition({6.2f, 0, 3}); // the slash meets the wall
        frames(3);
        EXPECT_EQ(static_cast<bool>(alive), penetrate);
        // The next pass uses the same names, and findObject("Wall") could otherwise return the old
        // wall.
        clearScene();
        frames(1);
    }
}

TEST_F(EnemiesTest, AChildShotTakesItsMastersDamageAndTagAndADamageAreaHurtsOnEachEntry) {
    GameObject& master = object("Master");
    auto& m = master.addComponent<ProjectileStatusC>();
    m.totalDamage = 33;
    m.shooterTag = "Ally";
    GameObject& child = object("Child");
    child.addComponent<ProjectileStatusC>();
    // The child gets no damage or tag of its own here, so the values read below can only have come
    // from the master.
    child.addComponent<BulletChildGetDamageC>().master = Ref<GameObject>(master);
    frames(1);
    EXPECT_EQ(child.getComponent<ProjectileStatusC>()->totalDamage, 33);
    EXPECT_EQ(child.getComponent<ProjectileStatusC>()->shooterTag, "Ally");

    GameObject& thorns = object("Thorns", {0, 0, 0});
    thorns.addComponent<BoxCollider>(Vec3(2)).setTrigger(true);
    thorns.addComponent<DamageAreaC>().damage = 20;
    GameObject& player = character("Player", "Player", {10, 0, 0}, 100);
    player.addComponent<Rigidbody>().setKinematic(true); // contacts need a moving body
    auto* status = player.getComponent<CharacterStatusC>();
    // Health goes from 100 to 80 on the first entry and to 60 on the second, although the player
    // stays inside for 30 frames each time.
    for (int entry = 1; entry <= 2; ++entry) {
        player.transform().setPosition({0, 0, 0});
        frames(30); // staying inside does not hurt again
        EXPECT_EQ(status->health, 100 - 20 * entry) << "entry " << entry;
        // Going well outside for a few frames lets the contact end, so that coming back counts as
        // a new entry.
        player.transform().setPosition({10, 0, 0});
        frames(3);
    }
}

// ---- spawners ----------------------------------------------------------------------

TEST_F(EnemiesTest, TheFiveEnemySpawnerPlacesABandOnThePlayersPlusSide) {
    // The player stands away from the origin on each axis, so a band measured from the world's
    // centre would fail the checks.
    GameObject& player = object("Player", {100, 5, -40});
    player.setTag("Player");
    GameObject& spawner = object("Spawner");
    auto& s = spawner.addComponent<EnemySpawnerScript>();
    s.enemyToSpawn[0].Enemies = {marked("Boar"), marked("Wasp")};
    s.enemyToSpawn[0].Radius = 100.0f;
    s.enemyToSpawn[0].delay = 2.0f;
    seconds(1.9);
    EXPECT_EQ(count("Boar(Clone)") + count("Wasp(Clone)"), 0) << "the first waits its delay";
    seconds(9.0);
    // 10.9 s have passed, enough for five waits of 2 s.
    EXPECT_EQ(count("Boar(Clone)") + count("Wasp(Clone)"), 5);
    for (GameObject* g : engine->activeScene().objects()) {
        if (g->name() != "Boar(Clone)" && g->name() != "Wasp(Clone)") continue;
        const Vec3 d = g->transform().position() - player.transform().position();
        // Both offsets run from half the radius to the whole of it, here 50 to 100, and both are
        // positive, so the band is a square on one side of the player and not a ring around it.
        EXPECT_GE(d.x, 50.0f);
        EXPECT_LE(d.x, 100.0f);
        EXPECT_GE(d.z, 50.0f);
        EXPECT_LE(d.z, 100.0f);
        const float flat = std::hypot(d.x, d.z);
        // The near corner of that square is sqrt(50² + 50²) = 70.71 m away and the far one
        // sqrt(100² + 100²) = 141.42 m.
        EXPECT_GE(flat, 70.7f);
        EXPECT_LE(flat, 141.5f);
        EXPECT_FLOAT_EQ(d.y, 20.0f) << "no ground below: 20 m over the player";
    }
}

TEST_F(EnemiesTest, TheTimedSpawnerStopsAtItsLimitForEveryone) {
    struct Case {
        int limit;
        int expected; // after 10 intervals
    };
    // A limit of 3 stops the count at 3. Zero and negative limits mean no limit, so ten intervals
    // of one second give 10.
    for (const Case c : {Case{3, 3}, Case{0, 10}, Case{-1, 10}}) {
        // The case with limit 3 leaves this shared flag up, and the next case would then spawn
        // nothing.
        spawnEnemy::stopEnemy = false;
        GameObject& point = object("Point", {1, 0, 1});
        GameObject& a = object("SpawnerA");
        auto& first = a.addComponent<spawnEnemy>();
        first.enemy = {marked("Boar")};
        first.spawnPoints = {Ref<GameObject>(point)};
        first.spawnTime = 1.0f;
        first.SpawnLimit = c.limit;
        seconds(10.05);
        EXPECT_EQ(first.count, c.expected) << "limit " << c.limit;
        // The flag goes up only when a positive limit has been reached.
        EXPECT_EQ(spawnEnemy::stopEnemy, c.limit > 0);
        clearScene();
        frames(1);
    }
}

// currentQuest counts from zero and the level is one more, so 20 and 21 are levels 21 and 22. The
// cases take both of these and the neighbour on each side.
TEST_F(EnemiesTest, InsectsGetTheirCapsuleOnlyOnLevelsTwentyOneAndTwentyTwo) {
    ObjectTemplate insect{.name = "Insect", .build = [](GameObject& root) {
                              root.setTag("insect");
                              GameObject& box = createObject("HitBox", &root.transform());
                              box.addComponent<CapsuleCollider>().setEnabled(false);
                          }};
    // A beetle carries the same disabled capsule but another tag, which shows that the spawner
    // goes by the "insect" tag and does not enable every capsule it finds.
    ObjectTemplate beetle{.name = "Beetle", .build = [](GameObject& root) {
                              root.setTag("Enemy");
                              root.addComponent<CapsuleCollider>().setEnabled(false);
                          }};
    struct Case {
        int currentQuest;
        bool insectOn;
    };
    for (const Case c : {Case{19, false}, Case{20, true}, Case{21, true}, Case{22, false}}) {
        GameObject& race = object("Race");
        race.addComponent<QuestManager>().currentQuest = c.currentQuest;
        race.getComponent<QuestManager>()->currentQuest = c.currentQuest;
        GameObject& point = object("Point");
        for (const ObjectTemplate* kind : {&insect, &beetle}) {
            GameObject& s = object("Spawner");
            auto& spawner = s.addComponent<spawnEnemy>();
            spawner.enemy = {*kind};
            spawner.spawnPoints = {Ref<GameObject>(point)};
            spawner.spawnTime = 0.5f;
            spawner.SpawnLimit = 0;
        }
        // The race controller reads its level at wake-up; set it again after.
        frames(1);
        race.getComponent<QuestManager>()->currentQuest = c.currentQuest;
        // Enough for one interval of 0.5 s, so the spawn happens after the level has been set for
        // good.
        seconds(0.6);
        for (GameObject* g : engine->activeScene().objects()) {
            if (g->name() == "Insect(Clone)") {
                EXPECT_EQ(g->getComponentInChildren<CapsuleCollider>(true)->enabled(), c.insectOn)
                    << "level " << c.currentQuest + 1;
            }
            if (g->name() == "Beetle(Clone)") {
                EXPECT_FALSE(g->getComponent<CapsuleCollider>()->enabled()) << "only insects";
            }
        }
        clearScene();
        frames(1);
    }
}

TEST_F(EnemiesTest, TheOneShotRespawnerSpawnsAfterASecondAndAHalfAndTheWakerWalksItsList) {
    GameObject& point = object("Den", {10, 0, 10});
    point.setTag("SpawnPoint");
    GameObject& r = object("Respawner");
    auto& respawn = r.addComponent<RespawnMonsterC>();
    respawn.enemy = marked("Boar");
    respawn.delay = 5.0f; // the spawn comes at 1.5 s whatever this is
    Ref<GameObject> alive(r);
    // Stops just short of 1.5 s. The next step, to 1.55 s, crosses it.
    seconds(1.45);
    EXPECT_EQ(count("Boar"), 0);
    seconds(0.1);
    ASSERT_EQ(count("Boar"), 1) << "named without the copy suffix";
    const Vec3 p = findObject("Boar")->transform().position();
    // The den is at x 10 and the boar may land up to 10 m further along x, at the den's own
    // height.
    EXPECT_GE(p.x, 10.0f);
    EXPECT_LE(p.x, 20.0f);
    EXPECT_EQ(p.y, 0.0f);
    // The respawner is due to go at 1.5 + 5 = 6.5 s, and this step reaches 6.65 s.
    seconds(5.1);
    EXPECT_FALSE(alive) << "gone `delay` after the spawn";

    std::vector<Ref<GameObject>> sleepers;
    for (int i = 0; i < 3; ++i) {
        GameObject& e = object("Sleeper" + std::to_string(i));
        e.setActive(false);
        sleepers.emplace_back(e);
    }
    GameObject& w = object("Waker");
    auto& waker = w.addComponent<ActiveEnemyAfterTime>();
    waker.Activetime = 2.0f;
    waker.Enemy = {sleepers[0], Ref<GameObject>(), sleepers[2]}; // a missing entry is skipped
    seconds(2.05);
    EXPECT_TRUE(sleepers[0]->activeSelf());
    EXPECT_FALSE(sleepers[2]->activeSelf());
    // With 2 s for each entry the third is due by 6 s at the latest, and this brings the clock to
    // 6.05 s.
    seconds(4.0);
    EXPECT_TRUE(sleepers[2]->activeSelf());
    // The index passes the missing entry as well, so it ends at the length of the list.
    EXPECT_EQ(waker.i, 3);
}

// ---- the targeted attack -----------------------------------------------------------

namespace {

struct AttackScene {
    GameObject* rider = nullptr;
    HitOnpoint* attack = nullptr;
    GameObject* buttons = nullptr;
    GameObject* enemy = nullptr;
    GameObject* otherCam = nullptr;
    QuestManager* quest = nullptr;
};

} // namespace

// Follows one attack from tap to end. The pick hides the buttons and takes one attack off the
// count, the rider rushes until he is under 20 m away, then slow motion and the second camera take
// over while the enemy dies and the score is paid. After that the time scale comes back first, and
// the cameras and buttons later.
TEST_F(EnemiesTest, ATappedEnemyIsRushedKilledInSlowMotionAndPaysItsBonus) {
    // Has to be in place before the boar dies, because the death is what pays the score.
    installDeathRules();
    GameObject& cam = object("Camera", {0, 2, -10});
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    GameObject& race = object("Race");
    QuestManager& quest = race.addComponent<QuestManager>();
    GameObject& buttons = object("GameBtns");
    quest.GameBtns = Ref<GameObject>(buttons);
    GameObject& other = object("AttackCam", {6, 4, -6});
    other.addComponent<Camera>();
    other.setActive(false);
    GameObject& rider = object("Rider", {0, 0, 0});
    rider.addComponent<Animator>();
    rider.addComponent<GamePlay>().PopUpsTemplate = scorePopUpTemplate();
    GameObject& label = object("AttackLeftText");
    Text& text = label.addComponent<Text>();
    HitOnpoint& attack = rider.addComponent<HitOnpoint>();
    attack.OtherCam = Ref<GameObject>(other);
    attack.AttackLeftText = Ref<Text>(text);
    GameObject& boar = character("Boar", "Enemy", {0, 0, 40});
    GameObject& marker = object("AITarget");
    marker.transform().setParent(&boar.transform(), false);
    boar.addComponent<PatrollingEnemyAIC>().aiTarget = Ref<GameObject>(marker);
    boar.getComponent<PatrollingEnemyAIC>()->sightRange = 0.0f; // it stands still
    frames(1);
    EXPECT_EQ(text.text(), "0") << "no attacks stored";

    // Aims 0.3 m above the boar's origin, well inside its body of radius 0.6, so that the tap's
    // ray is sure to meet it.
    const Vec3 screen =
        Camera::main()->worldToScreenPoint(boar.transform().position() + Vec3(0, 0.3f, 0));
    const Vec2 onBoar{screen.x, screen.y};
    // A tap beside it, and a finger that is moving: nothing happens.
    VirtualInput::touchBegan(0, onBoar + Vec2(300, 0));
    frames(1);
    VirtualInput::touchEnded(0, onBoar + Vec2(300, 0));
    frames(1);
    // GetTarget stays true while the attack is still waiting for a pick, and Attack is true during
    // the rush.
    EXPECT_TRUE(attack.GetTarget);
    EXPECT_FALSE(attack.Attack);

    // The marker off: not targetable.
    marker.setActive(false);
    VirtualInput::touchBegan(0, onBoar);
    frames(1);
    VirtualInput::touchEnded(0, onBoar);
    frames(1);
    EXPECT_TRUE(attack.GetTarget);
    marker.setActive(true);

    Ref<GameObject> target(boar);
    VirtualInput::touchBegan(0, onBoar);
    frames(1);
    // The pick happens on the frame the finger lands and does not wait for it to lift.
    EXPECT_FALSE(attack.GetTarget);
    EXPECT_FALSE(buttons.activeSelf());
    // The count drops from 0 to -1 at the pick. The label and the stored preference must show the
    // same number.
    EXPECT_EQ(text.text(), "-1");
    EXPECT_EQ(Prefs::getInt(prefs::Atk), -1);
    VirtualInput::touchEnded(0, onBoar);
    // 2 m a frame: from 40 m, under 20 m after ten frames.
    frames(12);
    // The end of the rush drops Attack, halves the time scale and swaps the cameras together.
    EXPECT_FALSE(attack.Attack);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(other.activeSelf());
    EXPECT_FALSE(cam.activeSelf());
    EXPECT_LT(distance(rider.transform().position(), boar.transform().position()), 20.0f);
    // Read after the rush and before the kill, so the difference below holds just what the kill
    // pays.
    const int scoreBefore = quest.currentScore;
    seconds(2.1); // one second of slow motion in game time
    EXPECT_FALSE(target) << "dead and removed";
    EXPECT_GE(quest.currentScore - scoreBefore, 75);
    EXPECT_LE(quest.currentScore - scoreBefore, 149);
    // Its worth floats over where it fell, and is gone a little later.
    const GameObject* pop = findObject("ScorePopUp(Clone)");
    ASSERT_TRUE(pop);
    const Text* worth = pop->getComponentInChildren<Text>();
    ASSERT_TRUE(worth) << "shown through the attack's camera";
    EXPECT_EQ(worth->text(), "100");
    // The pop-up destroys itself later, so the last check asks this reference and not the plain
    // pointer.
    Ref<const GameObject> popped(*pop);
    seconds(1.1);
    // Time runs at full speed again well before the buttons and the riding camera return.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(buttons.activeSelf()) << "hidden until the end";
    seconds(2.6);
    EXPECT_TRUE(buttons.activeSelf());
    EXPECT_TRUE(cam.activeSelf());
    EXPECT_FALSE(other.activeSelf());
    EXPECT_FALSE(popped);
}

namespace {
// A rider with the attack behind the main camera, and a standing boar 60 m
// ahead that may be picked; `onBoar` is where it shows on the screen.
struct AttackRig {
    GameObject* rider = nullptr;
    HitOnpoint* attack = nullptr;
    Vec2 onBoar{0.0f};
};
// A free function, so it takes the fixture to reach its helpers. It leaves the second camera and
// the label unset, and the attack has to manage without them. The frame it runs lets the
// components wake before the screen point is worked out, and that point holds only while camera
// and boar stay where they are.
AttackRig attackRig(EnemiesTest& t) {
    GameObject& cam = t.object("Camera", {0, 2, -10});
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    AttackRig rig;
    rig.rider = &t.object("Rider");
    rig.attack = &rig.rider->addComponent<HitOnpoint>();
    GameObject& boar = t.character("Boar", "Enemy", {0, 0, 60});
    GameObject& marker = t.object("AITarget");
    marker.transform().setParent(&boar.transform(), false);
    boar.addComponent<PatrollingEnemyAIC>().aiTarget = Ref<GameObject>(marker);
    boar.getComponent<PatrollingEnemyAIC>()->sightRange = 0.0f; // it stands still
    t.frames(1);
    const Vec3 screen =
        Camera::main()->worldToScreenPoint(boar.transform().position() + Vec3(0, 0.3f, 0));
    rig.onBoar = {screen.x, screen.y};
    return rig;
}
} // namespace

TEST_F(EnemiesTest, APausedRaceNeitherPicksNorRushes) {
    const AttackRig rig = attackRig(*this);
    HitOnpoint& attack = *rig.attack;
    // Press and release take a frame each, so after a tap that picks, the rush is already under
    // way.
    auto tap = [&] {
        VirtualInput::touchBegan(0, rig.onBoar);
        frames(1);
        VirtualInput::touchEnded(0, rig.onBoar);
        frames(1);
    };
    Time::setTimeScale(0.0f);
    tap();
    EXPECT_TRUE(attack.GetTarget) << "a tap on the paused race picks nothing";
    EXPECT_FALSE(attack.Attack);

    Time::setTimeScale(1.0f);
    tap();
    ASSERT_TRUE(attack.Attack);
    const Vec3 at = rig.rider->transform().position();
    Time::setTimeScale(0.0f);
    // Unpaused, 30 frames at 2 m each would be 60 m, far more than the rush needs, so a rider that
    // ignored the pause would show clearly.
    frames(30);
    EXPECT_EQ(rig.rider->transform().position(), at) << "the rush waits for the race";
    EXPECT_TRUE(attack.Attack);
    // The rush sets its own slow motion on arrival. Doing so now would start the paused race
    // again.
    EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused";
    Time::setTimeScale(1.0f);
    // From 60 m down to 20 m is 40 m, about 20 frames at 2 m each, so 30 are enough to arrive.
    frames(30);
    EXPECT_FALSE(attack.Attack) << "and arrives once the race goes on";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

namespace {
// The player's racer, as far as the attack asks of it.
struct StandInRider : RaceRider {
    // Riding begins when the component wakes and ends when it is destroyed, so the rider does not
    // stay registered after its engine is gone.
    void awake() override { becomeRiding(); }
    void onDestroy() override { stopRiding(); }
};
} // namespace

TEST_F(EnemiesTest, AnAttackThatEndsAfterTheFinishLeavesTheResultAlone) {
    GameObject& race = object("Race");
    QuestManager& quest = race.addComponent<QuestManager>();
    GameObject& buttons = object("GameBtns");
    quest.GameBtns = Ref<GameObject>(buttons);
    StandInRider& mount = object("Mount").addComponent<StandInRider>();
    const AttackRig rig = attackRig(*this);
    VirtualInput::touchBegan(0, rig.onBoar);
    frames(1);
    VirtualInput::touchEnded(0, rig.onBoar);
    ASSERT_TRUE(rig.attack->Attack);
    // The line is crossed while the rider rushes: the finish's slow motion.
    mount.finished = true;
    // The test marks the race as finished but never touches the time scale, so the value checked
    // below has to be set by the attack as it ends.
    quest.isCompleted = true;
    // Long enough for the rush, the slow motion and the later step that would normally give the
    // buttons and the camera back.
    seconds(6.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), RaceRider::kFinishTimeScale);
    EXPECT_FALSE(buttons.activeSelf()) << "no riding buttons over the result";
    // The riding camera carries the main tag, so while it is off there is no main camera at all.
    EXPECT_FALSE(Camera::main()) << "the riding camera stays off for the finish's";
}

TEST_F(EnemiesTest, AClickPicksLikeATapButNotThroughTheInterfaceNorBesideAFinger) {
    struct Case {
        const char* what;
        bool cover;  // an interface panel that catches presses lies over the boar
        bool finger; // a finger is already down elsewhere
        bool locked; // the pointer is locked
        bool picks;
    };
    // Each case after the first changes a single condition, so a failure points to the rule that
    // broke.
    for (const Case c : {Case{"a click on the boar", false, false, false, true},
                         Case{"a click on a panel over it", true, false, false, false},
                         Case{"a click while a finger is down", false, true, false, false},
                         Case{"a click with the pointer locked", false, false, true, false}}) {
        SCOPED_TRACE(c.what);
        clearScene();
        // The pass before may have left a finger down or the pointer locked, and either would
        // block this click.
        VirtualInput::reset();
        const AttackRig rig = attackRig(*this);
        if (c.cover) uikit::cover(uikit::canvas("Pause"), "Shade", uikit::colours::shade);
        if (c.finger) {
            // The finger lands in a corner, away from the boar, so it picks nothing itself and
            // merely has to be down.
            VirtualInput::touchBegan(0, {5, 5});
            frames(2); // held, no longer just begun
        }
        if (c.locked) VirtualInput::setCursorLockState(CursorLockMode::Locked);
        // The pointer is moved before the button goes down, because the pick uses its position on
        // the frame of the press.
        VirtualInput::setMousePosition(rig.onBoar);
        VirtualInput::setMouseButton(0, true);
        frames(1);
        VirtualInput::setMouseButton(0, false);
        EXPECT_EQ(rig.attack->Attack, c.picks);
        // A pick flips both flags together, so they are opposite in every case.
        EXPECT_EQ(rig.attack->GetTarget, !c.picks);
    }
}

TEST_F(EnemiesTest, ThePlayersDeathLosesTheRace) {
    installDeathRules();
    GameObject& race = object("Race");
    QuestManager& quest = race.addComponent<QuestManager>();
    GameObject& player = character("Player", "Player", {0, 0, 0}, 10);
    frames(1);
    // The rules are given no race by this test, so the shared instance must already point to this
    // one when the player dies.
    ASSERT_EQ(QuestManager::ins.get(), &quest);
    // 50 damage against 10 health: the blow goes well past zero and must still count as a death.
    player.getComponent<CharacterStatusC>()->onDamage(50, 0);
    frames(1);
    EXPECT_TRUE(quest.Failed);
}
