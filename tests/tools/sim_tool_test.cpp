// hoofbeat-sim run as a program: one JSON line per race with the agreed keys,
// and clear refusals of bad flags.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/data_directory.h"
#include "game/scenes/level_table.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {
// Runs the simulator as a child process and checks three things: the JSON it prints, the messages
// on stderr, and what it leaves in the data directory. Tests prepare that directory beforehand,
// with a folder or file in the way, a claim held by this process or a damaged save, to steer the
// run into one outcome. Exit 0 means the race was run, 1 that the directory was in use or
// requested progress was not saved, and 2 that a flag was refused before any race. Each test has a
// temporary directory of its own, which also receives the child's output files.
struct SimTool : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hoofbeat-sim-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    tooltest::Run sim(std::vector<std::string> args) {
        return tooltest::run(tooltest::toolPath("hoofbeat-sim"), std::move(args), dir);
    }
};
} // namespace

TEST_F(SimTool, PrintsOneLinePerRaceWithEveryKey) {
    const auto r = sim({"--level", "1", "--rider", "bot", "--seed", "3", "--data-dir",
                        (dir / "data").string(), "--progress"});
    // Exit status and line count are fatal checks because the parse below throws on empty output
    // or on a second line.
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    const auto line = nlohmann::json::parse(r.out);
    // Only the presence of these keys is checked, so a new key in the output does not break the
    // test.
    for (const char* key :
         {"level",  "track", "rider",        "seed",         "jumps",       "perfects", "coins",
          "boosts", "lap",   "game_seconds", "wall_seconds", "texts",       "finished", "passed",
          "place",  "stars", "total",        "coins_before", "coins_after", "speedup",  "progress"})
        EXPECT_TRUE(line.contains(key)) << key;
    EXPECT_EQ(line["rider"], "bot");
    EXPECT_EQ(line["track"], "Savana") << "level 1 runs where the loading screen opens it";
    EXPECT_EQ(line["seed"], 3);
    EXPECT_EQ(line["finished"], true);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with"; the
    // number of jumps is left open.
    EXPECT_EQ(line["texts"]["JumpCountText"].get<std::string>().rfind("Jumps: ", 0), 0u);
    const std::string record = line["progress"];
    ASSERT_EQ(record.rfind("Stars=[", 0), 0u) << record;
    // The character right after the bracket is level 1's star count: in "Stars=[3,..." it is the 3
    // at index 7. A 0 there would mean the win was not recorded.
    const char firstStars = record[std::string("Stars=[").size()];
    EXPECT_TRUE(firstStars >= '1' && firstStars <= '3') << "level 1 recorded with its stars";
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat"));
}

TEST_F(SimTool, ProgressThatCouldNotBeSavedIsAFailure) {
    // A folder where the progress file goes: the race runs, the save cannot.
    const fs::path data = dir / "data";
    // Makes progress.dat itself a folder, so the data directory is usable and only the save at the
    // end fails.
    fs::create_directories(data / "progress.dat");
    const auto r = sim({"--level", "1", "--data-dir", data.string(), "--progress"});
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find("level 1: the progress was not saved: " +
                         (data / "progress.dat").string() + ": is a directory"),
              std::string::npos)
        << r.err;
    // Exit 1 does not mean empty output here: the race's line is printed even though its progress
    // was lost.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "the race is still reported";
}

TEST_F(SimTool, AGhostThatCouldNotBeSavedIsReported) {
    // A file where the ghosts' folder goes: the won race's ride has nowhere to go.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "ghosts") << "in the way";
    const auto r = sim({"--level", "1", "--data-dir", data.string()});
    // A lost ghost is only reported and the run still succeeds, unlike the lost progress in the
    // test above, where --progress asked for it.
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("the best ride's ghost was not saved: " + (data / "ghosts").string()),
              std::string::npos)
        << r.err;
}

TEST_F(SimTool, ADataDirectoryAnotherRunHoldsIsLeftAlone) {
    // This test's process stands for a game running on the directory: a
    // second run saving there would put its record over the game's.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::string error;
    // The claim must be held before the child starts, and a failure to get it is fatal, since the
    // run below would then meet no rival.
    ASSERT_TRUE(engine::claimDataDirectory(data, &error)) << error;
    const auto r = sim({"--level", "1", "--data-dir", data.string(), "--progress"});
    // The flags are well formed, so this is exit 1, not the 2 of a refused flag.
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(
        r.err.find("--data-dir " + data.string() + ": another copy of the game is running with it"),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty()) << "no race ran";
    EXPECT_FALSE(fs::exists(data / "progress.dat"));
}

TEST_F(SimTool, BadFlagsAreRefusedNamingTheFlagAndTheValue) {
    fs::create_directories(dir / "taken");
    std::ofstream(dir / "file") << "not a directory";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    const std::string file = (dir / "file").string();
    // Each row pairs the arguments with the pieces stderr must contain. Some values sit just past
    // a limit: 4294967296 is one more than the largest seed. Others are numbers in a form the flag
    // does not take, such as 2.0 for a level. --level and --all are refused for being given
    // together. /dev/null exists but is no directory, while /proc/hoofbeat does not exist and
    // cannot be made there.
    const Case cases[] = {
        {{"--rider", "horse"}, {"--rider", "horse"}},
        {{"--level", "0"}, {"--level", "'0'", "1 to " + std::to_string(levels::count())}},
        {{"--level", "99"}, {"--level", "'99'"}},
        {{"--level", "2.0"}, {"--level", "'2.0'"}},
        {{"--level", "1", "--all"}, {"--level", "--all"}},
        {{"--seconds", "inf"}, {"--seconds", "'inf'", "1 to 3600"}},
        {{"--seconds", "1e300"}, {"--seconds", "'1e300'"}},
        {{"--fixed-dt", "1e-300"}, {"--fixed-dt", "'1e-300'", "0.001"}},
        {{"--fixed-dt", "1e-6"}, {"--fixed-dt", "'1e-6'"}},
        {{"--fixed-dt", "nan"}, {"--fixed-dt", "'nan'"}},
        {{"--seed", "4294967296"}, {"--seed", "'4294967296'", "4294967295"}},
        {{"--seed", "1.5"}, {"--seed", "'1.5'"}},
        {{"--seed", "1e20"}, {"--seed", "'1e20'"}},
        {{"--seed", "-1"}, {"--seed", "'-1'"}},
        {{"--data-dir", ""}, {"--data-dir", "''"}},
        {{"--data-dir", "/dev/null"}, {"--data-dir", "'/dev/null'", "not a directory"}},
        {{"--data-dir", file}, {"--data-dir", file, "not a directory"}},
        {{"--data-dir", "/proc/hoofbeat"}, {"--data-dir", "'/proc/hoofbeat'", "cannot create"}},
        {{"--bogus"}, {"--bogus"}},
    };
    for (const Case& c : cases) {
        // The last row has a single argument, so args[1] is read only after the size check.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const auto r = sim(c.args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_TRUE(r.out.empty()) << "nothing rode";
        // The pieces are looked for one by one, so the wording between them and their order are
        // free to change.
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << part << " in: " << r.err;
    }
}

TEST_F(SimTool, TheSeedChangesTheRaceAndWarningsReachStandardError) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The damaged save does not stop the race: the first run below must still exit 0, with a
    // warning that the file was kept under another name.
    std::ofstream(data / "progress.dat") << "not a progress file";
    const auto one = sim({"--level", "4", "--seed", "1", "--data-dir", data.string()});
    ASSERT_EQ(one.exit, 0) << one.err;
    EXPECT_NE(one.err.find("progress file cannot be read, kept it as"), std::string::npos)
        << one.err;
    EXPECT_EQ(one.err.find("Unlocked"), std::string::npos) << "only warnings, not every line";

    const auto two = sim({"--level", "4", "--seed", "2"});
    ASSERT_EQ(two.exit, 0) << two.err;
    // Compares the race's own time, not wall_seconds, which would differ between two runs whatever
    // the seed did. Any difference passes.
    EXPECT_NE(nlohmann::json::parse(one.out)["game_seconds"],
              nlohmann::json::parse(two.out)["game_seconds"]);
}

TEST_F(SimTool, TheFirstRaceOnADataDirectoryReadsTheHintsThroughAndTheNextDoesNot) {
    // Both races share this directory, and the test does not create it: the first finds nothing
    // there, the second what the first left behind.
    const std::string data = (dir / "data").string();
    bool expected = true;
    for (int race = 0; race < 2; ++race) {
        SCOPED_TRACE(race);
        const auto r = sim({"--level", "1", "--data-dir", data});
        ASSERT_EQ(r.exit, 0) << r.err;
        const auto line = nlohmann::json::parse(r.out);
        EXPECT_EQ(line["tutorial"], expected);
        EXPECT_EQ(line["finished"], true) << "the hints do not hold the race up";
        // True is expected for race 0 only; from the second race on the hints must not be read
        // through again.
        expected = false;
    }
}
