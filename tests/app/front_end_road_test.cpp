// The road of one race in the real window, under a virtual X server: a fresh
// install clicks through the main menu, the jockey setup and the shop into a
// race that the bot rider rides, takes the next-level button to the level
// map and starts level 2 there. The steps are in
// tests/fixtures/scripts/road_of_one_race.txt.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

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

fs::path program() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "hoofbeat";
}

bool onPath(const std::string& tool) {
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

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs a command with its output in files; the command bounds its own time.
Outcome run(const std::vector<std::string>& argv, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv(
            "ASAN_OPTIONS",
            ((asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(),
            1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> cargv;
        for (const std::string& a : argv)
            cargv.push_back(const_cast<char*>(a.c_str()));
        cargv.push_back(nullptr);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = slurp(err);
    return r;
}

TEST(FrontEndRoad, FirstLaunchThroughTheMenuAndARaceToTheLevelMap) {
    if (!onPath("xvfb-run") || !onPath("Xvfb"))
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    ASSERT_TRUE(fs::exists(program())) << program() << " is missing";
    const fs::path dir = fs::temp_directory_path() / ("hoofbeat-road-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");

    // The program names its scenes when asked for one it lacks.
    Outcome scenes = run(
        {program().string(), "--data-dir", (dir / "data").string(), "--scene", "NoSuchScene"}, dir);
    if (scenes.err.find("MainMenu") == std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "this build does not register the MainMenu scene: " << scenes.err;
    }

    const fs::path script = dir / "road.txt", shot = dir / "map.png";
    std::ofstream(script) << slurp(fs::path(HOOFBEAT_FIXTURES) / "scripts" / "road_of_one_race.txt")
                          << "screenshot " << shot.string() << "\n";
    static int display = 400 + getpid() % 300;
    Outcome r = run({"timeout",
                     "-k",
                     "5",
                     "240",
                     "xvfb-run",
                     "-a",
                     "-n",
                     std::to_string(display),
                     "-f",
                     (dir / "Xauthority").string(),
                     "-s",
                     "-screen 0 1280x720x24 -nolisten tcp",
                     program().string(),
                     "--data-dir",
                     (dir / "data").string(),
                     "--fixed-dt",
                     "0.0333333",
                     "--autoplay",
                     "--script",
                     script.string()},
                    dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("steps passed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("autoplay: the bot rider takes the race"), std::string::npos);
    // The race's result reached the progress file the level map reads.
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.dat"));
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(pixels) << "no screenshot at " << shot;
    stbi_image_free(pixels);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    fs::remove_all(dir);
}

} // namespace
