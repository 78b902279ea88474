// hoofbeat-progress run as a program: exit codes, output, and messages that
// name the file and say what is wrong.

#include "game/frontend/level_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tool sits in <build>/tools/ and this test in <build>/tests/.
fs::path toolPath() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
           "hoofbeat-progress";
}

fs::path fixture(const char* name) {
    return fs::path(HOOFBEAT_FIXTURES) / "progress" / name;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgressTool : public ::testing::Test {
  protected:
    void SetUp() override {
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

    struct Run {
        int exit = -1;
        std::string out, err;
    };

    Run run(std::vector<std::string> args) {
        fs::path outFile = dir / "stdout", errFile = dir / "stderr";
        pid_t pid = ::fork();
        if (pid == 0) {
            std::FILE* o = std::freopen(outFile.c_str(), "w", stdout);
            std::FILE* e = std::freopen(errFile.c_str(), "w", stderr);
            if (!o || !e) ::_exit(127);
            std::vector<char*> argv;
            std::string program = toolPath().string();
            argv.push_back(program.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        Run r;
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
            ADD_FAILURE() << "could not run " << toolPath();
            return r;
        }
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(outFile);
        r.err = slurp(errFile);
        return r;
    }

    fs::path dir;
};

TEST_F(ProgressTool, ReadPrintsTheRecord) {
    auto r = run({"read", fixture("mid-game.dat").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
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
    auto expected = writeLevelData(*parsed.record);
    EXPECT_EQ(slurp(file), std::string(expected.begin(), expected.end()));

    auto r = run({"read", file.string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, text + "\n");
}

TEST_F(ProgressTool, WriteOfMalformedTextExits2AndLeavesTheFile) {
    auto file = dir / "progress.dat";
    fs::copy_file(fixture("first-run.dat"), file);
    auto r = run({"write", file.string(), "Stars=[1,2 highScore=0"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("malformed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("column 11"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(file), slurp(fixture("first-run.dat")));
}

TEST_F(ProgressTool, WriteThatCannotReachTheFileExits1NamingIt) {
    auto file = dir / "missing-dir" / "progress.dat";
    auto r = run({"write", file.string(),
                  "Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
}

TEST_F(ProgressTool, UsageErrorsExit2WithUsage) {
    std::vector<std::vector<std::string>> cases = {
        {}, {"read"}, {"read", "a", "b"}, {"write", "a"}, {"frobnicate", "x"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
        auto r = run(args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

} // namespace
