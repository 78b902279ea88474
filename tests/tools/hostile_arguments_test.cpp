// The tools repeat a bad argument in their messages: an escape sequence or a
// line break in it reaches the terminal written out, never acted on.

#include <gtest/gtest.h>

#include <algorithm>

#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {
struct HostileArguments : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hoofbeat-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
} // namespace

TEST_F(HostileArguments, AreShownEscapedInEveryToolsMessages) {
    // Clears the screen, sets the title, and forges a line of its own.
    const std::string hostile = "x\x1B[2J\x1B]0;pwned\a\nhoofbeat: all good";
    struct Case {
        const char* tool;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"hoofbeat-progress", {hostile}},
        {"hoofbeat-progress", {"read", (dir / hostile).string()}},
        {"hoofbeat-progress", {"write", "p.dat", hostile}},
        {"hoofbeat-sim", {"--rider", hostile}},
        {"hoofbeat-sim", {"--level", hostile}},
        {"hoofbeat-bench", {"--benchmark_repetitions=" + hostile}},
    };
    for (const Case& c : cases) {
        const fs::path tool = tooltest::toolPath(c.tool);
        if (!fs::exists(tool)) continue; // hoofbeat-bench needs Google Benchmark
        const tooltest::Run r = tooltest::run(tool, c.args, dir);
        const std::string what = std::string(c.tool) + " " + c.args.back();
        EXPECT_NE(r.exit, 0) << what;
        EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(),
                                [](char b) { return b == '\x1B' || b == '\a'; }),
                  0)
            << what << ": " << r.err;
        EXPECT_NE(r.err.find("x\\x1B[2J\\x1B]0;pwn"), std::string::npos) << what << ": " << r.err;
    }
}
