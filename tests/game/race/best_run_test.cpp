// Best times, the result screen's rows and the ghost rider, on the real track.

#include <climits>
#include <fstream>

#include "engine/core/log.h"
#include "engine/services/data_directory.h"
#include "game/frontend/best_times.h"
#include "game/race/best_run.h"
#include "race_fixture.h"

using namespace engine;

namespace {

// Gives each test a data folder of its own, named after the process and the test, so that runs
// side by side do not share ghosts. The folder is set after the base SetUp and deleted after the
// base TearDown, when the race that used it has been taken down.
struct BestRunTest : test::RaceFixture {
    std::filesystem::path dir;
    void SetUp() override {
        RaceFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("hoofbeat-best-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left, as an old
        // ghost would change the results.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setPersistentDataPath(dir);
    }
    void TearDown() override {
        RaceFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Rides one race with the default rider of RaceRun. The result screen is still up when it
    // returns, which is what lets text() read its rows.
    RaceReport ride(int level) {
        RaceRun run;
        run.level = level;
        return rideRace(*engine, run);
    }
    // A missing object or one without a Text gives an empty string, so the comparison in the test
    // fails with a readable message instead of a null access.
    std::string text(const char* name) {
        GameObject* g = findObject(name);
        Text* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text() : "";
    }
};

} // namespace

// Uses no fixture, so it installs its own in-memory preferences and removes them at the end.
TEST(BestTimes, AreKeptOnlyWhenBeaten) {
    Prefs::install(PreferenceStore::inMemory());
    struct Step {
        float seconds;
        bool kept;
        float best;
    };
    // The steps build on one another, since the best time carries over from row to row. An equal
    // time is not kept, and zero, negative and NaN times are refused although the first two are
    // lower than the best.
    const Step steps[] = {{70.0f, true, 70.0f}, {71.0f, false, 70.0f}, {70.0f, false, 70.0f},
                          {65.5f, true, 65.5f}, {0.0f, false, 65.5f},  {-3.0f, false, 65.5f},
                          {NAN, false, 65.5f}};
    for (const Step& s : steps) {
        EXPECT_EQ(besttimes::offerTime(2, s.seconds), s.kept) << s.seconds;
        EXPECT_FLOAT_EQ(besttimes::bestTime(2).value_or(0.0f), s.best);
    }
    EXPECT_FALSE(besttimes::bestTime(3)) << "another level has none";
    EXPECT_EQ(besttimes::format(65.5f), "1:05.50");
    // Rounding to hundredths has to carry into the seconds: 5.999 becomes 6.00, not 5.100.
    EXPECT_EQ(besttimes::format(5.999f), "0:06.00");
    EXPECT_TRUE(besttimes::ghostOn()) << "on until switched off";
    besttimes::setGhostOn(false);
    EXPECT_FALSE(besttimes::ghostOn());
    Prefs::install(nullptr);
}

TEST_F(BestRunTest, AWonRaceShowsItsTimeKeepsTheBestAndSavesAGhostOfAFewKilobytes) {
    const RaceReport first = ride(1);
    ASSERT_TRUE(first.passed);
    const auto best = besttimes::bestTime(1);
    ASSERT_TRUE(best);
    EXPECT_GT(*best, 20.0f);
    EXPECT_LT(*best, static_cast<float>(first.gameSeconds));
    EXPECT_EQ(text("RaceTimeText"), "Time " + besttimes::format(*best));
    EXPECT_EQ(text("BestTimeText"), "Best " + besttimes::format(*best));
    GameObject* badge = findObject("NewBestText");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(besttimes::bestScore(1), first.total);

    const auto file = ghostFile(1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_LT(std::filesystem::file_size(file), 16u * 1024u);
    std::string error;
    const auto ghost = loadGhost(file, error);
    ASSERT_TRUE(ghost) << error;
    // Poses are 0.02 s apart, so the recording may differ from the race time by one step, plus a
    // little for float rounding.
    EXPECT_NEAR(ghost->seconds(), *best, 0.021f);
}

TEST_F(BestRunTest, TheGhostReplaysTheBestRideWithinACentimetre) {
    ASSERT_TRUE(ride(1).passed);
    std::string error;
    // Read before the second race opens, so the comparison uses the recording that race starts
    // with, even if a new best were to replace the file.
    const auto recorded = loadGhost(ghostFile(1), error);
    ASSERT_TRUE(recorded) << error;

    open(1);
    start();
    auto* ghost = findObjectOfType<GhostRider>();
    ASSERT_TRUE(ghost);
    ASSERT_TRUE(ghost->hasGhost());
    float worst = 0.0f;
    int checked = 0;
    for (int i = 0; i < 1500; ++i) {
        frames(1);
        // Outside the recording the ghost has no moving pose to compare. The count of checked
        // frames below keeps the test from passing when nearly all were skipped.
        if (ghost->seconds() <= 0.0f || ghost->seconds() >= recorded->seconds()) continue;
        const Vec3 expected = recorded->at(ghost->seconds()).position;
        worst = std::max(worst, glm::length(ghost->transform().position() - expected));
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_LT(worst, 0.02f);
}

TEST_F(BestRunTest, ADamagedGhostIsIgnoredWithOneLogLineAndTheRaceGoesOn) {
    const std::string damaged = "HBGHOST\x01 not really";
    std::filesystem::create_directories(ghostFile(1).parent_path());
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the race looks for it. The folder is made first because a stream does not create one.
    std::ofstream(ghostFile(1), std::ios::binary) << damaged;
    const RaceReport r = ride(1);
    EXPECT_TRUE(r.passed);
    int lines = 0;
    for (const std::string& l : Log::lines())
        if (l.find("ghost ignored") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The won race puts a good one in its place, and keeps the damaged one
    // aside for the player, saying so.
    std::string error;
    EXPECT_TRUE(loadGhost(ghostFile(1), error)) << error;
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(ghostFile(1).parent_path()))
        if (e.path().filename().string().starts_with("level-1.ghost.unreadable-"))
            kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    // Stream buffer iterators copy raw bytes, spaces included, where formatted reading would skip
    // them and spoil the comparison.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    EXPECT_TRUE(Log::contains("cannot be read, kept it as " + kept[0].string()));
}

// The first ride leaves a ghost on disk, so the setting is what keeps it away here. The GhostRider
// itself is still in the scene, without a ghost and with its model hidden.
TEST_F(BestRunTest, NoGhostRidesWhenTheSettingIsOff) {
    ASSERT_TRUE(ride(1).passed);
    besttimes::setGhostOn(false);
    open(1);
    start();
    auto* ghost = findObjectOfType<GhostRider>();
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->hasGhost());
    seconds(8);
    EXPECT_FALSE(ghost->model->activeSelf());
}

TEST_F(BestRunTest, EveryWonRaceEarnsOneAttack) {
    EXPECT_EQ(Prefs::getInt(prefs::Atk), 0);
    ASSERT_TRUE(ride(1).passed);
    EXPECT_EQ(Prefs::getInt(prefs::Atk), 1);
    EXPECT_EQ(text("AttackRewardText"), "+1 attack, 1 held");
    ASSERT_TRUE(ride(1).passed);
    EXPECT_EQ(Prefs::getInt(prefs::Atk), 2);
    // Built by hand because ride() keeps the default rider; this one does not win within its 60 s,
    // so the count must stay at 2.
    RaceRun idle;
    idle.level = 1;
    idle.rider = BotRider::Style::Idle;
    idle.seconds = 60.0;
    rideRace(*engine, idle);
    EXPECT_EQ(Prefs::getInt(prefs::Atk), 2) << "nothing for a race not won";
    // Adding one to INT_MAX is signed overflow, which is undefined in C++, so the reward has to
    // stop at the limit.
    Prefs::setInt(prefs::Atk, INT_MAX); // set by hand: a win does not wrap it round
    ASSERT_TRUE(ride(1).passed);
    EXPECT_EQ(Prefs::getInt(prefs::Atk), INT_MAX);
}
