// hoofbeat-progress run as a program: exit codes, output, and messages that
// name the file and say what is wrong.

#include "game/frontend/level_data.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the progress tool's two commands, read and write, by running it as a child process on
// fixture files and on files in a temporary directory of each test. Exit codes carry the verdict:
// 0 for success, 1 when a file cannot be read or written, 2 when the command line or the record
// text is wrong. Tests of failed writes also compare what is on disk afterwards, since an older
// save has to survive. What the tool should have written is worked out in the test's own process
// with the game's level data functions.
fs::path toolPath() {
    return tooltest::toolPath("hoofbeat-progress");
}

fs::path fixture(const char* name) {
    return fs::path(HOOFBEAT_FIXTURES) / "progress" / name;
}

using tooltest::slurp;

class ProgressTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // A missing program fails the test here instead of skipping it. The fatal failure leaves
        // SetUp at once, so the test body never runs and dir stays empty for TearDown.
        if (!fs::exists(toolPath()))
            GTEST_FAIL() << "build hoofbeat-progress first: " << toolPath() << " is missing";
        std::string pattern = (fs::temp_directory_path() / "hoofbeat-tool-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    using Run = tooltest::Run;
    // Each call writes the child's output to the same two files in dir, but the returned Run holds
    // its own copies, so earlier results stay valid.
    Run run(std::vector<std::string> args) {
        return tooltest::run(toolPath(), std::move(args), dir);
    }

    fs::path dir;
};

TEST_F(ProgressTool, ReadPrintsTheRecord) {
    auto r = run({"read", fixture("mid-game.dat").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    // The whole line is compared, final newline included. A level can be open without stars: the
    // seventh entry is 0 in Stars and true in Levels.
    EXPECT_EQ(r.out,
              "Stars=[3,2,3,1,2,3,0,3,1,0,0,0,0,0,0,0,0,0,0,0,0,0] highScore=0 "
              "Levels=[true,true,true,true,true,true,true,true,true,true,false,false,false,false,"
              "false,false,false,false,false,false,false,false] IsGameStartedFirstTime=false\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ProgressTool, ReadFailuresNameTheFileAndTheProblem) {
    struct Case {
        fs::path file;
        const char* says;
    } cases[] = {
        {fixture("root-notleveldata.dat"), "'NotLevelData'"},
        {fixture("trunc-316.dat"), "MessageEnd"},
        {fixture("empty.dat"), "empty"},
        {fs::path("/nonexistent/progress.dat"), "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto r = run({"read", c.file.string()});
        EXPECT_EQ(r.exit, 1);
        // Nothing goes to stdout on failure, so a script reading it cannot take part of a record
        // for a whole one.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.file.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(ProgressTool, WriteStoresWhatTheReferenceSerializerWould) {
    const std::string text =
        "Stars=[0,2,3] highScore=0 Levels=[true,true,false] IsGameStartedFirstTime=false";
    auto file = dir / "progress.dat";
    auto w = run({"write", file.string(), text});
    EXPECT_EQ(w.exit, 0) << w.err;
    auto parsed = parseLevelDataText(text);
    ASSERT_TRUE(parsed.ok());
    // The expected bytes come from the game's own writer, called on the same text, so this
    // compares the tool with that function byte for byte.
    auto expected = writeLevelData(*parsed.record);
    EXPECT_EQ(slurp(file), std::string(expected.begin(), expected.end()));

    // What read prints is the text write accepts plus a newline, so a record survives the round
    // trip unchanged.
    auto r = run({"read", file.string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, text + "\n");
}

TEST_F(ProgressTool, WriteClearsWhatKilledWritesLeftBehind) {
    // A process that has ended, so its pid names no write still going on.
    const pid_t gone = fork();
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    // The parent then waits for it, because an ended child that nobody has waited for still holds
    // its pid.
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    // The leftover's name is the target's name, then .tmp-, the writer's pid and a number; the pid
    // is what ties it to a process that is gone.
    const fs::path stale = dir / ("progress.dat.tmp-" + std::to_string(gone) + "-1");
    std::ofstream(stale) << "half a save";
    auto w = run({"write", (dir / "progress.dat").string(),
                  "Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false"});
    EXPECT_EQ(w.exit, 0) << w.err;
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(ProgressTool, WriteOfMalformedTextExits2AndLeavesTheFile) {
    auto file = dir / "progress.dat";
    fs::copy_file(fixture("first-run.dat"), file);
    // The list is never closed. "Stars=[1,2" fills columns 1 to 10, so the space in column 11
    // stands where a comma or bracket was due.
    auto r = run({"write", file.string(), "Stars=[1,2 highScore=0"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("malformed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("column 11"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(file), slurp(fixture("first-run.dat")));
}

TEST_F(ProgressTool, WriteThatCannotReachTheFileExits1NamingIt) {
    auto file = dir / "missing-dir" / "progress.dat";
    // The record text is well formed, so exit 1 here comes from the missing folder and not from
    // parsing.
    auto r = run({"write", file.string(),
                  "Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
}

TEST_F(ProgressTool, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
    // As on a full disk: the save fails, says so, and leaves the file it had.
    auto file = dir / "progress.dat";
    fs::copy_file(fixture("first-run.dat"), file);
    // Builds a list of 3000 numbers, a 0 and then 2999 threes, so that the record outgrows the
    // 4096 bytes the child may write to one file.
    std::string stars = "0";
    for (int i = 1; i < 3000; ++i)
        stars += ",3";
    auto r = tooltest::run(
        toolPath(),
        {"write", file.string(),
         "Stars=[" + stars + "] highScore=0 Levels=null IsGameStartedFirstTime=false"},
        dir, 4096);
    // Passing the limit raises SIGXFSZ, which by default ends the process, and run would report
    // that as 128 plus the signal number. Exit 1 means the tool outlived the signal and handled
    // the failed write itself.
    EXPECT_EQ(r.exit, 1) << "not killed by the limit: " << r.exit;
    EXPECT_NE(r.err.find("cannot write progress file " + file.string()), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(file), slurp(fixture("first-run.dat")));
    // The directory also holds the child's stdout and stderr files, so only names containing .tmp-
    // count as leftovers.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(ProgressTool, WriteRefusesAnythingButARegularFileAtThePath) {
    const std::string text = "Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false";
    auto fifo = dir / "pipe.dat";
    // A plain open of a pipe for writing blocks until a reader appears, and there is none here: a
    // tool that tried it would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto device = dir / "device.dat";
    fs::create_symlink("/dev/null", device);
    // The first element is spelled out as a std::pair because the loop's element type is deduced
    // from it; the second, in bare braces, converts to that type.
    for (const auto& [path, kind] : {std::pair{fifo, "is a named pipe"}, {device, "is a device"}}) {
        SCOPED_TRACE(kind);
        auto r = run({"write", path.string(), text});
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(kind), std::string::npos) << r.err;
    }
    // A save that put a new file in place of the old one would leave a regular file at these
    // paths, so the pipe and the link must still be what they were.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ProgressTool, UsageErrorsExit2WithUsage) {
    std::vector<std::vector<std::string>> cases = {
        {}, {"read"}, {"read", "a", "b"}, {"write", "a"}, {"frobnicate", "x"}};
    for (const auto& args : cases) {
        // The first case has no arguments at all, so args[0] may only be read after the check for
        // empty.
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
        auto r = run(args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

} // namespace
