/*
 * Tests how jumps and perfects are counted, without riding. A small scene holds one obstacle with
 * two rods, a mount and an opponent, and the tests call the contact handlers of the judges
 * directly. A rod's knock and the exit from the volume meet in the quest manager's counts and in
 * the popup. Order matters: a knock spoils the perfect if it comes before the exit, and
 * ResetObstacles stands for the start of the next lap.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/services/preferences.h"
#include "game/mount/mount_controller_c.h"
#include "game/race/obstacles_collision_manager.h"
#include "game/race/quest_manager.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// One obstacle (a jump volume with two rods) in a level of its own, the
// player's mount and an opponent; contacts are handed to the judges as the
// physics would hand them.
struct JudgingTest : ::testing::Test {
    // The pointers below are filled in when the scene is built and refer to its objects, so they
    // change each time SetUp runs.
    Engine engine;
    QuestManager* q = nullptr;
    MountControllerC* mount = nullptr;
    ObstaclesCollisionManager *volume = nullptr, *rod = nullptr;
    Collider *mountBody = nullptr, *rival = nullptr;

    void SetUp() override {
        Prefs::install(PreferenceStore::inMemory());
        // The level number is stored before the scene is opened at the end of SetUp, so it is
        // there when the quest manager starts.
        Prefs::setInt("CurrentLevel", 1);
        engine.registerScene("Judging", [this](Scene&) {
            GameObject& group = createObject("Group");
            group.setActive(false);
            GameObject& v = createObject("Obstacle", &group.transform());
            v.setTag("Obstacle");
            v.addComponent<BoxCollider>(Vec3(10, 4, 6)).setTrigger(true);
            volume = &v.addComponent<ObstaclesCollisionManager>();
            for (int i = 0; i < 2; ++i) {
                GameObject& r = createObject("Rod", &v.transform());
                r.setTag("Rod");
                r.transform().setLocalPosition({0, 0.5f + i * 0.4f, 0});
                r.addComponent<BoxCollider>(Vec3(10, 0.1f, 0.1f));
                auto& judge = r.addComponent<ObstaclesCollisionManager>();
                // The lower rod is enough, as a knock on one rod already costs the perfect.
                if (i == 0) rod = &judge;
            }
            GameObject& popup = createObject("Perfect");
            auto& popupText = popup.addComponent<Text>("Perfect!");
            popup.setActive(false);
            GameObject& m = createObject("Mount");
            m.setTag("Player");
            // The mount and the opponent wait 50 m from the obstacle, so physics makes no contact
            // of its own and the counts come from the tests' calls.
            m.transform().setPosition({0, 0, -50});
            mountBody = &m.addComponent<CharacterController>();
            mount = &m.addComponent<MountControllerC>();
            GameObject& o = createObject("Opponent");
            o.setTag("Opponent");
            o.transform().setPosition({5, 0, -50});
            rival = &o.addComponent<CharacterController>();
            GameObject& race = createObject("Race");
            q = &race.addComponent<QuestManager>();
            RaceLevels L;
            L.Laps = 2;
            L.Obstacles = {Ref<GameObject>(group)};
            q->Levels = {L};
            q->PerfectPnlText = Ref<Text>(popupText);
        });
        engine.openScene("Judging");
    }
    void TearDown() override { Prefs::install(nullptr); }

    // The collider is the one field filled in, and it is how a judge tells the mount from an
    // opponent.
    void knock(ObstaclesCollisionManager& judge, Collider& by) {
        Collision c;
        c.collider = &by;
        judge.onCollisionEnter(c);
    }
    // inAir is set on the mount even when an opponent passes, so an opponent is turned away for
    // being one, not because nobody is in the air. The handler is called even if the volume's
    // collider is off, so test for a second pass in one lap with armed(), not with another pass().
    void pass(Collider& by, bool inAir) {
        mount->inAir = inAir;
        volume->onTriggerExit(by);
    }
    // A counted jump switches the volume's collider off, which keeps physics from reporting
    // another exit until the reset.
    bool armed() const { return volume->getComponent<BoxCollider>()->enabled(); }
    bool popup() const { return q->PerfectPnlText->gameObject().activeInHierarchy(); }
};
} // namespace

TEST_F(JudgingTest, JumpsAndPerfectsAreCountedByTheRulesOfTheVolume) {
    struct Case {
        const char* name;
        bool knockFirst;
        bool inAir;
        int jumps, perfects;
        bool popupShown, stillArmed;
    };
    // Leaving on the ground counts nothing and keeps the volume armed, so a jump later in the same
    // lap can still count.
    const Case cases[] = {
        {"clean pass in the air", false, true, 1, 1, true, false},
        {"knocked rod, then the pass", true, true, 1, 0, false, false},
        {"leaving on the ground", false, false, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the scene afresh for each row, so counts, popup and collider do not carry over
        // from the row before.
        SetUp();
        if (c.knockFirst) knock(*rod, *mountBody);
        pass(*mountBody, c.inAir);
        EXPECT_EQ(q->jumpCount, c.jumps);
        EXPECT_EQ(q->excellentCount, c.perfects);
        EXPECT_EQ(popup(), c.popupShown);
        EXPECT_EQ(armed(), c.stillArmed);
        if (c.popupShown) {
            // Checked at 0.9 s and 1.1 s, on either side of the one second it stays up.
            engine.runFor(0.9, kFrame);
            EXPECT_TRUE(popup());
            engine.runFor(0.2, kFrame);
            EXPECT_FALSE(popup()) << "the popup stays one second";
        }
    }
}

// Three laps at one obstacle give jumps of 1, 2 and 3 while perfects stay at 1. The knock after
// the first exit takes nothing back, and the one before the second exit costs that lap's perfect.
TEST_F(JudgingTest, AVolumeCountsOncePerLapAndLosesItsPerfectForGood) {
    pass(*mountBody, true);
    EXPECT_EQ(q->jumpCount, 1);
    EXPECT_FALSE(armed()) << "its collider is off, so a second pass this lap finds nothing";
    knock(*rod, *mountBody); // after the volume was left: the count stands
    EXPECT_EQ(q->excellentCount, 1);

    // The reset arms the volume and clears the rod's Hit, but it does not restore a lost perfect,
    // as the third lap shows.
    q->ResetObstacles();
    EXPECT_TRUE(armed());
    EXPECT_FALSE(rod->Hit);
    knock(*rod, *mountBody);
    pass(*mountBody, true);
    EXPECT_EQ(q->jumpCount, 2);
    EXPECT_EQ(q->excellentCount, 1);

    q->ResetObstacles();
    pass(*mountBody, true); // clean, but the perfect was lost at this obstacle
    EXPECT_EQ(q->jumpCount, 3);
    EXPECT_EQ(q->excellentCount, 1);
}

TEST_F(JudgingTest, OpponentsNeverCount) {
    knock(*rod, *rival);
    EXPECT_FALSE(rod->Hit);
    pass(*rival, true);
    EXPECT_EQ(q->jumpCount, 0);
    EXPECT_TRUE(armed());
}

// The passes are at 0 and 0.5 s and the check at 1.05 s. The second perfect does not extend the
// popup to 1.5 s, because the hiding set off by the first still takes place.
TEST_F(JudgingTest, TwoPerfectsUnderASecondApartHideThePopupOneSecondAfterTheFirst) {
    pass(*mountBody, true);
    engine.runFor(0.5, kFrame);
    q->ResetObstacles();
    pass(*mountBody, true);
    EXPECT_EQ(q->excellentCount, 2);
    EXPECT_EQ(q->jumpCount, 2);
    engine.runFor(0.55, kFrame);
    EXPECT_FALSE(popup()) << "the first popup's own second is over";
}
