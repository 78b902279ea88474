// hoofbeat-sim run as a program: one JSON line per race with the agreed keys,
// and clear refusals of bad flags.

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {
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
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    for (const char* key : {"level", "rider", "seed", "jumps", "perfects", "coins", "boosts", "lap",
                            "game_seconds", "wall_seconds", "texts", "finished", "passed", "place",
                            "stars", "total", "coins_before", "coins_after", "progress"})
        EXPECT_NE(r.out.find(std::string("\"") + key + "\": "), std::string::npos) << key;
    EXPECT_NE(r.out.find("\"rider\": \"bot\""), std::string::npos);
    EXPECT_NE(r.out.find("\"finished\": true"), std::string::npos);
    EXPECT_NE(r.out.find("\"JumpCountText\": \"Jumps: "), std::string::npos);
    const auto progress = r.out.find("\"progress\": \"Stars=[");
    ASSERT_NE(progress, std::string::npos);
    const char firstStars = r.out[progress + std::string("\"progress\": \"Stars=[").size()];
    EXPECT_TRUE(firstStars >= '1' && firstStars <= '3') << "level 1 recorded with its stars";
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat"));
}

TEST_F(SimTool, BadFlagsAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--rider", "horse"}, "--rider takes bot, idle or late"},
        {{"--level", "0"}, "--level takes a whole number from 1"},
        {{"--level", "99"}, "there are only"},
        {{"--level", "1", "--all"}, "exclude each other"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--bogus"}, "unknown flag --bogus"},
    };
    for (const Case& c : cases) {
        const auto r = sim(c.args);
        EXPECT_EQ(r.exit, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}
