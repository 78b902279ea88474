#pragma once
// Runs one of the built programs as a child process and collects its exit
// status and output. The programs sit in <build>/tools/, the tests in <build>/tests/.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tooltest {

namespace fs = std::filesystem;

inline fs::path toolPath(const std::string& name) {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / name;
}

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Run {
    int exit = -1;
    std::string out, err;
};

// Output goes through files in `dir` so that large outputs never block the child.
// A `fileSizeLimit` in bytes runs it as under `ulimit -f` (its output files too).
inline Run run(const fs::path& program, std::vector<std::string> args, const fs::path& dir,
               rlim_t fileSizeLimit = RLIM_INFINITY) {
    const fs::path outFile = dir / "stdout", errFile = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* o = std::freopen(outFile.c_str(), "w", stdout);
        std::FILE* e = std::freopen(errFile.c_str(), "w", stderr);
        if (!o || !e) ::_exit(127);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        std::vector<char*> argv;
        std::string path = program.string();
        argv.push_back(path.data());
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    Run r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "could not run " << program;
        return r;
    }
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

} // namespace tooltest
