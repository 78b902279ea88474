// hoofbeat-bench run as a program: values the benchmark library would crash
// or never finish on are refused first, and a run that benchmarks nothing fails.

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {
// Judges the built program from outside: each test starts it as a child through tooltest::run and
// looks only at its exit status and captured output. The child's stdout and stderr are files in a
// temporary directory of the test's own, so that directory has to exist before bench is called.
// Where the program was not built, set-up skips the test before a directory is made.
struct BenchTool : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!fs::exists(tooltest::toolPath("hoofbeat-bench")))
            GTEST_SKIP() << "hoofbeat-bench is not built (Google Benchmark is missing)";
        std::string pattern = (fs::temp_directory_path() / "hoofbeat-bench-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown runs after a skipped SetUp too; dir is then still empty and there is nothing to
        // remove.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    tooltest::Run bench(std::vector<std::string> args) {
        return tooltest::run(tooltest::toolPath("hoofbeat-bench"), std::move(args), dir);
    }
};
} // namespace

TEST_F(BenchTool, ValuesThatWouldCrashOrNeverEndAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"--benchmark_repetitions=-1", "--benchmark_repetitions: '-1'"},
        {"--benchmark_repetitions=0", "--benchmark_repetitions: '0'"},
        {"--benchmark_min_time=nan", "--benchmark_min_time: 'nan'"},
        {"--benchmark_min_time=inf", "--benchmark_min_time: 'inf'"},
        {"--benchmark_min_warmup_time=-1", "--benchmark_min_warmup_time: '-1'"},
    };
    for (const auto& [arg, says] : cases) {
        SCOPED_TRACE(arg);
        // The filter names a registered benchmark, so its absence from the output shows the
        // refusal came before any run, not that nothing matched.
        const auto r = bench({"--benchmark_filter=BM_FrameOverhead", arg});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("BM_FrameOverhead"), std::string::npos) << "nothing was measured";
    }
}

TEST_F(BenchTool, AFilterThatRunsNothingIsAFailure) {
    // The first filter is a valid expression that matches no name, the second an unclosed bracket
    // and so no expression at all.
    for (const char* filter : {"--benchmark_filter=NoSuchBenchmark", "--benchmark_filter=["}) {
        SCOPED_TRACE(filter);
        const auto r = bench({filter});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find("hoofbeat-bench: no benchmark ran"), std::string::npos) << r.err;
    }
}
