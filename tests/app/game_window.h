#pragma once
// Runs the built game as a child process for the window tests: in a virtual
// X server of its own (Xvfb, Mesa's software renderer, no sound device), with
// its output kept in files and its time bounded.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace windowtest {

namespace fs = std::filesystem;

inline fs::path gamePath() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "hoofbeat";
}

inline bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        if (end > start && access((p.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

inline bool haveVirtualDisplay() {
    return onPath("xvfb-run") && onPath("Xvfb");
}

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct GameRun {
    int status = -1;
    std::string out, err;
};

// Runs argv with its output in files under `dir`.
inline GameRun runCommand(std::vector<std::string> argv, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In the sanitizer build the game is still checked for every memory
        // error, but not for leaks: Mesa's driver is unloaded at exit, so its
        // own leftovers show up unattributed and cannot be told apart.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv(
            "ASAN_OPTIONS",
            ((asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(),
            1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    GameRun r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Runs the game (the built one unless `game` names another) with `args` in its
// own virtual X server (1280 x 720 unless `screen` says "WxH"), killed after
// `seconds`. Distinct starting display numbers keep parallel tests out of each
// other's way.
inline GameRun runInWindow(std::vector<std::string> args, const fs::path& dir, int seconds,
                           const fs::path& game = gamePath(),
                           const std::string& screen = "1280x720") {
    static std::atomic<int> counter{0};
    const int display = 140 + (getpid() % 400) + 7 * counter++;
    std::vector<std::string> argv = {"timeout",    "-k",
                                     "5",          std::to_string(seconds),
                                     "xvfb-run",   "-a",
                                     "-n",         std::to_string(display),
                                     "-f",         (dir / "Xauthority").string(),
                                     "-s",         "-screen 0 " + screen + "x24 -nolisten tcp",
                                     game.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(std::move(argv), dir);
}

} // namespace windowtest
