/*
 * Runs the game's level progression inside a live engine, from the level map through loading and a
 * race and back to the map. Most tests open the map, report a result with LevelCompleted after
 * storing the level in the Complete preference, and then compare three views of the outcome: the
 * arrays in memory, the record read back from progress.dat, and the icons on screen. The map has
 * to be opened before the manager or an icon is used, and scene changes need frames to take
 * effect. Restarting separates what was saved from what was merely in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/levels.h"
#include "game/frontend/loading.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/progress_file.h"
#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "tests/support/game_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
using test::kFrame;

struct ProgressionTest : test::FreshInstallTest {
    // The frame lets the opened scene come up before the manager's instance is dereferenced.
    LevelManger& map() {
        engine->openScene("LevelSelection");
        engine->runFrame(kFrame);
        return *LevelManger::ins;
    }
    fs::path file() const { return dir / "progress.dat"; }
    // Reads the disk again on every call, so it shows what a save really wrote. The pointer is
    // empty when the file can't be read.
    std::shared_ptr<LevelData> stored() const { return ProgressFile::read(file()).record; }
    // An icon is found by its object's name, which is the level number in decimal. With a
    // reference to return there is no value for "not found", so it throws and the test fails
    // there.
    Levels& icon(int level) {
        for (Levels* l : engine->findObjectsOfType<Levels>(true))
            if (l->gameObject().name() == std::to_string(level)) return *l;
        throw std::runtime_error("no icon");
    }
    // A missing object counts as not shown, and so does one whose parent is inactive.
    bool shown(const Ref<GameObject>& g) const { return g && g->activeInHierarchy(); }
};
} // namespace

TEST_F(ProgressionTest, FirstRunUnlocksLevelOneAndStoresTheRecord) {
    LevelManger& m = map();
    EXPECT_EQ(m.currentLevel, 1);
    ASSERT_EQ(m.Levels->size(), static_cast<std::size_t>(levels::count()));
    // Both arrays are indexed from 0, so level n sits at n - 1. Together with the count below,
    // this says that level 1 is open and no other is.
    EXPECT_TRUE((*m.Levels)[0]);
    EXPECT_EQ(std::count(m.Levels->begin(), m.Levels->end(), true), 1);
    auto rec = stored();
    ASSERT_TRUE(rec);
    EXPECT_FALSE(rec->getIsGameStartedFirstTime());
    // What is on disk and what is in memory must agree right after the first run.
    EXPECT_EQ(levelDataText(*rec), levelDataText(*m.record()));
    // The map: level 1 open and marked, level 2 locked.
    EXPECT_TRUE(icon(1).btn->interactable());
    EXPECT_TRUE(shown(icon(1).CurrentLevel));
    EXPECT_FALSE(icon(2).btn->interactable());
    EXPECT_TRUE(shown(icon(2).LockIcon));
}

// Tests that ride one fresh install per case call SetUp again: the install
// before must close into its own folder and leave nothing behind.
TEST_F(ProgressionTest, ASecondFreshInstallStartsEmptyAndTheFirstLeavesNothing) {
    map();
    // A copy, because the next SetUp gives dir a new value.
    const fs::path first = dir;
    ASSERT_TRUE(fs::exists(file()));
    SetUp();
    EXPECT_FALSE(fs::exists(first));
    ASSERT_NE(dir, first);
    // Checked before the map is opened, since opening it writes a record here. Anything found now
    // could only come from the first install closing late.
    EXPECT_TRUE(fs::is_empty(dir)) << "the first run wrote into the second's folder";
    map();
    const fs::path second = dir;
    // The framework calls TearDown again after the test body, so the fixture's TearDown has to
    // stand a second call.
    TearDown();
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(ProgressionTest, IconsZigzagOverTwoParents) {
    map();
    for (int level = 1; level <= levels::count(); ++level)
        EXPECT_EQ(icon(level).transform().parent()->gameObject().name(),
                  level % 2 ? "OddLevels" : "EvenLevels");
}

TEST_F(ProgressionTest, FinishingALevelUnlocksTheNextAndReplacesItsStars) {
    LevelManger& m = map();
    Prefs::setInt(prefs::Complete, 3);
    // Two stars for level 3 go to Stars[2], and the level after it opens at Levels[3].
    m.LevelCompleted(2, 3);
    EXPECT_TRUE((*m.Levels)[3]) << "level 4 unlocked";
    EXPECT_EQ((*m.Stars)[2], 2);
    m.LevelCompleted(1, 3);
    EXPECT_EQ((*m.Stars)[2], 1) << "a worse result replaces a better one";
    EXPECT_EQ((*stored()->getStars())[2], 1);
    EXPECT_EQ(m.currentLevel, 4) << "the marker moves on to the level just unlocked";

    // The last level records nothing but still reloads the scene.
    Prefs::setInt(prefs::Complete, levels::count());
    const std::string before = levelDataText(*stored());
    m.LevelCompleted(3, levels::count());
    EXPECT_EQ(levelDataText(*stored()), before);
    engine->runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "LevelSelection");
    EXPECT_EQ(Log::count(std::to_string(levels::count())), 1u) << "the finished level is logged";
}

TEST_F(ProgressionTest, LevelNineteenSetsGameEndOnce) {
    LevelManger& m = map();
    // Makes level 19 the last one, so finishing it ends the game.
    m.TotalLevels = 19;
    Prefs::setInt(prefs::Complete, 19);
    const std::string before = levelDataText(*stored());
    m.LevelCompleted(3, 19);
    // GameEnd and gameEnd are two separate preference keys that differ only in case. Only the
    // first may be set.
    EXPECT_EQ(Prefs::getInt(prefs::GameEnd), 1);
    EXPECT_EQ(Prefs::getInt(prefs::gameEnd), 0);
    EXPECT_EQ(levelDataText(*stored()), before);
}

TEST_F(ProgressionTest, PassingLevelFiveOpensTheShowModeAndTheMapSaysSoOnce) {
    // Looks the object up on every call, because a map reload may replace it. No object at all
    // counts as no notice.
    auto notice = [&] {
        GameObject* g = findObject("ShowModeNotice");
        return g && g->activeInHierarchy();
    };
    LevelManger& m = map();
    EXPECT_FALSE(notice());
    // A lost race (no stars) on level 5, and a won one elsewhere, open nothing.
    Prefs::setInt(prefs::Complete, 5);
    m.LevelCompleted(0, 5);
    Prefs::setInt(prefs::Complete, 4);
    m.LevelCompleted(3, 4);
    engine->runFrames(2, kFrame);
    EXPECT_EQ(Prefs::getInt(prefs::Show), 0);
    EXPECT_FALSE(notice());

    Prefs::setInt(prefs::Complete, 5);
    // One star is the least that counts as passing.
    m.LevelCompleted(1, 5);
    EXPECT_EQ(Prefs::getInt(prefs::Show), 1);
    engine->runFrames(2, kFrame); // the map reloads and says it
    EXPECT_TRUE(notice());
    // Once: passing it again, or the next visit to the map, says nothing more.
    Prefs::setInt(prefs::Complete, 5);
    m.LevelCompleted(3, 5);
    engine->runFrames(2, kFrame);
    EXPECT_FALSE(notice());
    // The notice is gone, but the mode it announced stays open.
    EXPECT_EQ(Prefs::getInt(prefs::Show), 1);
}

TEST_F(ProgressionTest, TheMapShowsTheRecordAsItIsAfterAWinInTheSameRun) {
    LevelManger& m = map();
    Prefs::setInt(prefs::Complete, 1);
    m.LevelCompleted(3, 1);
    // The same four checks run on two ways into the map: the reload that follows the win, and a
    // detour through the main menu.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "the map reloads" : "home and back to the map");
        if (visit == 1) {
            engine->openScene("MainMenu");
            engine->runFrame(kFrame);
            map();
        } else {
            engine->runFrame(kFrame);
            engine->runFrame(kFrame);
        }
        EXPECT_TRUE(shown(icon(2).CurrentLevel)) << "the marker is on the level just opened";
        EXPECT_FALSE(shown(icon(1).CurrentLevel));
        // The stars are indexed from 0, so a visible Stars[2] means the third one is lit.
        EXPECT_TRUE(shown(icon(1).Stars[2])) << "the level won shows its three stars";
        EXPECT_TRUE(icon(2).btn->interactable());
    }
    // A new run shows the same.
    restart();
    map();
    EXPECT_TRUE(shown(icon(2).CurrentLevel));
    EXPECT_TRUE(shown(icon(1).Stars[2]));
}

TEST_F(ProgressionTest, UnlockAllLevelsLogsAndSavesEachStep) {
    LevelManger& m = map();
    // Five levels, the first three open, two stars everywhere. The logged numbers 3 and 4 are
    // array indexes, so they mean levels 4 and 5. Opening index i also puts 0 stars at i - 1,
    // which clears indexes 2 and 3 and leaves [2,2,0,0,2].
    m.TotalLevels = 5;
    m.Levels->assign(5, false);
    m.Stars->assign(5, 2);
    for (int i = 0; i < 3; ++i)
        (*m.Levels)[i] = true;
    m.currentLevel = 3;
    // Drops what opening the map may have logged, because the whole log is compared below.
    Log::clear();
    m.Unlock_All_Levels();
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"Unlocked = 3", "Unlocked = 4"}));
    EXPECT_EQ(levelDataText(*stored()),
              "Stars=[2,2,0,0,2] highScore=0 Levels=[true,true,true,true,true] "
              "IsGameStartedFirstTime=false");
    EXPECT_EQ(m.currentLevel, 5);
}

TEST_F(ProgressionTest, ResetStoresAFirstRunFlagThatTheNextStartRebuilds) {
    LevelManger& m = map();
    Prefs::setInt(prefs::Complete, 1);
    m.LevelCompleted(3, 1);
    m.Reset();
    // Reset leaves the flag set on disk; it is the next start that builds a fresh record and
    // clears it.
    EXPECT_TRUE(stored()->getIsGameStartedFirstTime());
    restart();
    LevelManger& fresh = map();
    EXPECT_EQ(fresh.currentLevel, 1);
    EXPECT_FALSE(stored()->getIsGameStartedFirstTime());
    // starsOf and isUnlocked take level numbers, not array indexes.
    EXPECT_EQ(fresh.starsOf(1), 0);
    EXPECT_FALSE(fresh.isUnlocked(2));

    // A level won after a reset, in the same run, is kept at the next start.
    Prefs::setInt(prefs::Complete, 1);
    fresh.LevelCompleted(3, 1);
    fresh.Reset();
    engine->runFrame(kFrame); // the map again, with its own progression for a frame
    Prefs::setInt(prefs::Complete, 1);
    // Goes through the current instance rather than the reference taken before the map was loaded
    // again.
    LevelManger::ins->LevelCompleted(2, 1);
    engine->runFrame(kFrame);
    restart();
    LevelManger& after = map();
    EXPECT_TRUE(after.isUnlocked(2));
    // The two stars won after the reset, not the three from before it.
    EXPECT_EQ(after.starsOf(1), 2);
}

// A record that holds no levels at all, null or empty, still opens level 1:
// the map must always offer something to ride.
TEST_F(ProgressionTest, ARecordWithoutLevelsOpensTheFirst) {
    for (const char* text : {"Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false",
                             "Stars=[] highScore=0 Levels=[] IsGameStartedFirstTime=false"}) {
        SCOPED_TRACE(text);
        // A new install for each text, so the second case doesn't inherit the first one's record.
        SetUp();
        // The record has to be on disk before the map is opened, because that is when it is picked
        // up.
        ASSERT_TRUE(ProgressFile::save(file(), parseLevelDataText(text).record));
        LevelManger& m = map();
        EXPECT_TRUE(m.isUnlocked(1));
        EXPECT_FALSE(m.isUnlocked(2));
        EXPECT_EQ(m.currentLevel, 1);
        EXPECT_TRUE(icon(1).btn->interactable());
    }
}

TEST_F(ProgressionTest, AnUnreadableFileIsKeptAsideBeforeAFreshRecord) {
    {
        // The inner block closes the stream, so the bytes have reached the file before the map
        // reads it.
        std::ofstream junk(file(), std::ios::binary);
        junk << "not a progress file";
    }
    LevelManger& m = map();
    EXPECT_EQ(m.currentLevel, 1);
    bool kept = false;
    // The name continues after the prefix with a part the test doesn't know, so the folder is
    // searched. The contents must be unchanged.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("progress.dat.unreadable-") == 0) {
            kept = true;
            std::ifstream in(e.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(content, "not a progress file");
        }
    EXPECT_TRUE(kept);
    // The usual path holds a readable record again.
    EXPECT_TRUE(stored());
}

TEST_F(ProgressionTest, TheLoadingScreenOpensTheLevelsTrackAfterOneSecond) {
    // onSavana sets the table's entry for level 1, and jungleExists decides whether that scene is
    // registered at all. Level 1 marked as not Savana opens Jungle, or Savana when there is no
    // Jungle. With an empty table the expected scene is Jungle.
    struct Case {
        int level;
        bool onSavana;
        bool jungleExists;
        const char* opens;
        bool emptyTable = false;
    };
    const Case cases[] =
        {
            {1, true, true, "Savana"},       {1, false, true, "Jungle"},
            {1, false, false, "Savana"},     {20, false, true, "Jungle"},
            {0, true, true, "Savana"}, // no level stored (the demo): level 1
            {1, true, true, "Jungle", true},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.onSavana << c.jungleExists << c.emptyTable);
        // A new engine for each case, so a Jungle registered for one is not still there for the
        // next.
        Engine e;
        e.registerScene("Savana", [](Scene&) {});
        if (c.jungleExists) e.registerScene("Jungle", [](Scene&) {});
        e.registerScene("Loading", [&](Scene&) {
            auto& l = createObject("Loading").addComponent<loading>();
            l.GoToSavana[0] = c.onSavana;
            if (c.emptyTable) l.GoToSavana.clear();
        });
        Prefs::setInt(prefs::CurrentLevel, c.level);
        e.openScene("Loading");
        // 0.95 seconds is just short of the delay, and the 0.1 added below makes 1.05, just past
        // it.
        e.runFor(0.95, kFrame);
        EXPECT_EQ(activeSceneName(), "Loading");
        e.runFor(0.1, kFrame);
        EXPECT_EQ(activeSceneName(), c.opens);
    }
}

TEST_F(ProgressionTest, LoadingCompanionsGoAfterSevenSecondsAndTheCountdownRepeats) {
    Engine e;
    auto& panel = createObject("Panel");
    panel.addComponent<loadingPanel>();
    // The Ref turns false once the object is destroyed, which the plain reference could not tell
    // us.
    Ref<GameObject> p(panel);
    auto& timer = createObject("Timer").addComponent<LoadRewarded>();
    EXPECT_FLOAT_EQ(timer.interval, 10.0f);
    e.runFrame(kFrame);
    // The field starts at 10, but the first frame sets it to 5 and already takes that frame's time
    // off.
    EXPECT_NEAR(timer.interval, 5.0f - kFrame, 1e-4);
    // With the frame before it this stays under seven seconds; the next 0.2 goes past them.
    e.runFor(6.9, kFrame);
    EXPECT_TRUE(p);
    e.runFor(0.2, kFrame);
    EXPECT_FALSE(p);
    float lowest = 10.0f;
    bool reset = false;
    for (int i = 0; i < 400; ++i) {
        const float before = timer.interval;
        e.runFrame(kFrame);
        lowest = std::min(lowest, timer.interval);
        // The frame that resets the countdown takes nothing off, unlike the first frame, so the
        // value is exactly 5. The value before it must have reached 0 or less.
        if (timer.interval == 5.0f && before <= 0.0f) reset = true;
    }
    EXPECT_TRUE(reset) << "at or below 0 it reads 5 again in the next frame";
    // The countdown can pass zero by at most about one frame before it is reset; the extra 1e-4
    // allows for rounding.
    EXPECT_GT(lowest, -kFrame - 1e-4);
}

TEST_F(ProgressionTest, TheWholePathFromTheMapThroughARaceBackToTheMap) {
    map();
    ASSERT_TRUE(icon(1).btn->click());
    engine->runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "Loading");
    engine->runFor(1.1, kFrame);
    ASSERT_EQ(activeSceneName(), "Savana");
    // The test puts its own rider on the track, and the bot then follows the track's line in place
    // of a player.
    createObject("Rider").addComponent<BotRider>(savanaTrack().line(), BotRider::Style::Bot);
    engine->runFrame(kFrame);
    ASSERT_TRUE(pressButton("ButtonsBtn"));
    engine->runFrame(kFrame);
    ASSERT_TRUE(pressButton("StartBtn"));
    bool pressed = false;
    TutorialReader reader; // the first race's hints
    // At most 12000 frames, so a race that never finishes fails the assertion below instead of
    // hanging. The next-level button is tried every frame, and the first press that works ends the
    // loop.
    for (int i = 0; i < 60 * 200 && !pressed; ++i) {
        engine->runFrame(kFrame);
        if (QuestManager* q = QuestManager::ins.get()) reader.step(*q);
        pressed = pressButton("NextLevelBtn");
    }
    ASSERT_TRUE(pressed);
    // Read before the next frames run, because they replace the race scene with the map.
    const int stars = QuestManager::ins->stars;
    EXPECT_GE(stars, 1);
    engine->runFrame(kFrame);
    engine->runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "LevelSelection");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(icon(2).btn->interactable());
    EXPECT_EQ((*stored()->getStars())[0], stars);
    EXPECT_TRUE((*stored()->getLevels())[1]);
}

TEST_F(ProgressionTest, TheMapShowsItsIconsWhicheverSceneTheRunBeganIn) {
    for (const char* first : {"Savana", "Loading"}) {
        SCOPED_TRACE(first);
        // Each starting scene gets a new run, so the map is never the first scene opened in it.
        restart();
        engine->openScene(first);
        engine->runFrame(kFrame);
        map();
        EXPECT_TRUE(icon(1).btn->interactable());
        EXPECT_TRUE(shown(icon(1).CurrentLevel));
        EXPECT_TRUE(shown(icon(2).LockIcon));
    }
}

TEST_F(ProgressionTest, SomethingNotAFileAtThePathIsSaidAtStartAndAtEachSaveAndLeftAlone) {
    // Creates progress.dat itself as a directory with something inside, so that a later check can
    // tell whether its contents were touched.
    fs::create_directories(file() / "inside");
    LevelManger& m = map();
    EXPECT_EQ(m.currentLevel, 1) << "the run plays on from a fresh record";
    // The reason and the warning that progress won't be saved must come in a single log line.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::count(file().string() + " is a directory"), 1u);
    EXPECT_EQ(Log::count("will not be saved"), 1u);

    Log::clear();
    Prefs::setInt(prefs::Complete, 1);
    m.LevelCompleted(3, 1);
    Prefs::setInt(prefs::Complete, 2);
    m.LevelCompleted(2, 2);
    // Two finished levels, two failed saves, two messages: the failure is not reported just once.
    EXPECT_EQ(Log::count("cannot save: " + file().string() + ": is a directory"), 2u);
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

TEST_F(ProgressionTest, TemporaryFilesOfInterruptedSavesGoAtStart) {
    // A process that has ended, so its pid names no running copy of the game.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    // The parent of the test process is still running, so its pid stands for another live copy of
    // the game.
    const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {"progress.dat.tmp-" + dead + "-1",
                                            "progress.dat.tmp-" + dead + "-17"};
    // These stay for three different reasons: the pid is alive, the name carries no pid, or the
    // file belongs to something other than progress.dat.
    const std::vector<std::string> kept = {"progress.dat.tmp-" + alive + "-3", // still saving
                                           "progress.dat.tmp-notes",
                                           "other.dat.tmp-" + dead + "-1"};
    // The files must exist before the map is opened, since the cleanup happens at the start.
    for (const auto& names : {stale, kept})
        for (const auto& name : names)
            std::ofstream(dir / name) << "half a save";
    map();
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(Log::count("removed 2 temporary files"), 1u);
}

namespace {
// Rides level 1 from the map as a player would, until its result is paid.
void rideLevelOne(Engine& engine, BotRider::Style style) {
    Prefs::setInt(prefs::Complete, 1);
    RaceRun run;
    run.level = 1;
    run.rider = style;
    rideRace(engine, run);
}
} // namespace

TEST_F(ProgressionTest, ALostRaceLeftForTheLevelMapRecordsNothing) {
    map();
    Prefs::setInt(prefs::Complete, 1);
    LevelManger::ins->recordCompleted(3, 1); // won earlier with three stars
    // The earlier win also opened level 2. Locking everything but level 1 again means that an
    // unlock by the lost race would show up.
    LevelManger::ins->Levels->assign(LevelManger::ins->Levels->size(), false);
    (*LevelManger::ins->Levels)[0] = true;
    // The arrays were edited directly, so the change reaches the file only through this save.
    LevelManger::ins->Save();
    const std::string before = levelDataText(*stored());

    // The race scene is opened directly, so the test stores the level that a click on the map
    // would have chosen.
    Prefs::setInt(prefs::CurrentLevel, 1);
    Prefs::setInt(prefs::Tutorial, 1); // the first race's hints were read long ago
    engine->openScene("Savana");
    engine->runFrame(kFrame);
    ASSERT_TRUE(pressButton("ButtonsBtn"));
    engine->runFrame(kFrame);
    ASSERT_TRUE(pressButton("StartBtn"));
    engine->runFor(5.0, kFrame);
    // Forces the loss after five seconds of racing; the three seconds that follow give the failure
    // screen time to appear.
    QuestManager::ins->QuestFail();
    engine->runFor(3.0, kFrame);
    ASSERT_TRUE(pressButton("NextLevelBtn")) << "the failure screen's level map button";
    engine->runFrame(kFrame);
    engine->runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "LevelSelection");
    EXPECT_EQ(levelDataText(*stored()), before);
    // The earlier three stars stand, although a finished level replaces its stars even with a
    // worse result.
    EXPECT_EQ(LevelManger::ins->starsOf(1), 3);
    EXPECT_FALSE(LevelManger::ins->isUnlocked(2));
    EXPECT_TRUE(shown(icon(1).Stars[2]));
}

TEST_F(ProgressionTest, AWonRaceIsRecordedHoweverItsResultIsLeft) {
    map();
    rideLevelOne(*engine, BotRider::Style::Bot);
    // Makes sure the race was really won, since a loss would record nothing and prove nothing
    // here.
    ASSERT_TRUE(QuestManager::ins && QuestManager::ins->isCompleted);
    const int stars = QuestManager::ins->stars;
    ASSERT_GE(stars, 1);
    // Home, not the next-level button.
    ASSERT_TRUE(pressButton("HomeBtn"));
    engine->runFrame(kFrame);
    engine->runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "MainMenu");
    // Nothing here presses the next-level button, so the result must have been stored without it.
    EXPECT_EQ((*stored()->getStars())[0], stars);
    EXPECT_TRUE((*stored()->getLevels())[1]);
    EXPECT_EQ(Log::count("progress: Complete"), 0u);

    // Closing the game on the result screen keeps it just the same.
    restart();
    LevelManger& m = map();
    EXPECT_EQ(m.starsOf(1), stars);
    EXPECT_TRUE(m.isUnlocked(2));
}

// With levels won the map opens on the newest open level, off its first
// screen, and the keyboard's ring is on that level's icon: the ring's first
// frame does not pull the map back to an older level.
TEST_F(ProgressionTest, TheMapOpensOnTheNewestOpenLevelWithItsIconSelected) {
    LevelManger& m = map();
    // Each win opens the next level, so after six of them level 7 is the newest one open.
    for (int level = 1; level <= 6; ++level) {
        Prefs::setInt(prefs::Complete, level);
        m.LevelCompleted(3, level);
    }
    engine->openScene("MainMenu");
    engine->runFrame(kFrame);
    map();
    // A full second, so that the selection ring has had its first frames and any scrolling it
    // causes has already happened.
    engine->runFor(1.0, kFrame);
    EXPECT_TRUE(icon(7).gameObject().activeInHierarchy()) << "the newest open level is in view";
    // Gives null when there is no UI system, so the assertion fails cleanly before the name is
    // read.
    const Selectable* ring = UiSystem::find() ? UiSystem::find()->selected() : nullptr;
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->gameObject().name(), "7");
}
