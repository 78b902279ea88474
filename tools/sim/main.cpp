// hoofbeat-sim: rides levels headless with a scripted rider and prints one
// JSON line per race.
//
//   hoofbeat-sim --level 3 --rider bot
//   hoofbeat-sim --all --rider idle --seed 7
//
// Flags: --level N, --all, --rider bot|idle|late, --seconds S (game time,
// default 600), --fixed-dt S (default 1/60), --seed N, --data-dir DIR (else a
// fresh temporary directory), --progress (leave each race through the
// next-level button and report the progress record).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "game/frontend/level_data.h"
#include "game/frontend/level_manger.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"

namespace {

void usage(const char* why) {
    if (why) std::fprintf(stderr, "hoofbeat-sim: %s\n", why);
    std::fprintf(stderr,
                 "usage: hoofbeat-sim [--level N | --all] [--rider bot|idle|late] [--seconds S]\n"
                 "                    [--fixed-dt S] [--seed N] [--data-dir DIR] [--progress]\n");
}

std::string json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += static_cast<char>(c);
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char** argv) {
    RaceRun run;
    bool all = false, progress = false, levelGiven = false;
    std::optional<std::string> dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                usage((a + " needs " + what).c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        double v = 0;
        if (a == "--level") {
            if (!number(value("a level number"), v) || v < 1 || v != static_cast<int>(v))
                return usage("--level takes a whole number from 1"), 2;
            run.level = static_cast<int>(v);
            levelGiven = true;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--rider") {
            bool ok = false;
            run.rider = BotRider::parse(value("bot, idle or late"), &ok);
            if (!ok) return usage("--rider takes bot, idle or late"), 2;
        } else if (a == "--seconds") {
            if (!number(value("seconds"), v) || !(v > 0))
                return usage("--seconds takes a positive number"), 2;
            run.seconds = v;
        } else if (a == "--fixed-dt") {
            if (!number(value("seconds"), v) || !(v > 0) || v > 1.0 / 3.0)
                return usage("--fixed-dt takes seconds in (0, 1/3]"), 2;
            run.fixedDt = v;
        } else if (a == "--seed") {
            if (!number(value("a number"), v) || v < 0)
                return usage("--seed takes a whole number"), 2;
            run.seed = static_cast<unsigned>(v);
        } else if (a == "--data-dir") {
            dataDir = value("a directory");
        } else if (a == "--progress") {
            progress = true;
        } else if (a == "--help" || a == "-h") {
            usage(nullptr);
            return 0;
        } else {
            return usage(("unknown flag " + a).c_str()), 2;
        }
    }
    if (all && levelGiven) return usage("--level and --all exclude each other"), 2;
    if (run.level > levels::count())
        return usage(("there are only " + std::to_string(levels::count()) + " levels").c_str()), 2;
    run.pressNextLevel = progress;

    std::filesystem::path dir;
    bool temporary = false;
    if (dataDir) {
        dir = *dataDir;
    } else {
        char pattern[] = "/tmp/hoofbeat-sim-XXXXXX";
        if (!mkdtemp(pattern))
            return std::fprintf(stderr, "hoofbeat-sim: cannot make a temporary directory\n"), 1;
        dir = pattern;
        temporary = true;
    }
    std::string why;
    if (!engine::ensureDirectory(dir, &why))
        return std::fprintf(stderr, "hoofbeat-sim: %s\n", why.c_str()), 1;
    engine::setPersistentDataPath(dir);
    engine::Prefs::install(engine::PreferenceStore::open(dir));

    int status = 0;
    const int first = all ? 1 : run.level, last = all ? levels::count() : run.level;
    for (int level = first; level <= last; ++level) {
        engine::Engine engine;
        registerGameScenes(engine);
        RaceRun r = run;
        r.level = level;
        const RaceReport rep = rideRace(engine, r);
        std::ostringstream line;
        line << "{\"level\": " << rep.level << ", \"rider\": " << json(rep.rider)
             << ", \"seed\": " << rep.seed << ", \"jumps\": " << rep.jumps
             << ", \"perfects\": " << rep.perfects << ", \"coins\": " << rep.coins
             << ", \"boosts\": " << rep.boosts << ", \"lap\": " << rep.lap
             << ", \"game_seconds\": " << rep.gameSeconds
             << ", \"wall_seconds\": " << rep.wallSeconds << ", \"texts\": {";
        bool firstText = true;
        for (const auto& [k, v] : rep.texts) {
            line << (firstText ? "" : ", ") << json(k) << ": " << json(v);
            firstText = false;
        }
        line << "}, \"finished\": " << (rep.finished ? "true" : "false")
             << ", \"passed\": " << (rep.passed ? "true" : "false") << ", \"place\": " << rep.place
             << ", \"stars\": " << rep.stars << ", \"total\": " << rep.total
             << ", \"coins_before\": " << rep.coinsBefore << ", \"coins_after\": " << rep.coinsAfter
             << ", \"speedup\": "
             << (rep.wallSeconds > 0 ? rep.gameSeconds / rep.wallSeconds : 0.0);
        if (progress) {
            std::string record = "null";
            if (LevelManger* m = LevelManger::ins.get())
                if (m->record()) record = levelDataText(*m->record());
            line << ", \"progress\": " << json(record) << ", \"best_seconds\": " << rep.bestSeconds;
        }
        line << "}";
        std::printf("%s\n", line.str().c_str());
        std::fflush(stdout);
        if (!rep.finished && run.rider == BotRider::Style::Bot) status = 1;
    }
    engine::Prefs::install(nullptr);
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
