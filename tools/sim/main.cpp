// hoofbeat-sim: rides levels headless with a scripted rider and prints one
// JSON line per race.
//
//   hoofbeat-sim --level 3 --rider bot
//   hoofbeat-sim --all --rider idle --seed 7
//
// Flags: --level N, --all, --rider bot|idle|late, --seconds S (game time,
// default 600), --fixed-dt S (default 1/60), --seed N, --data-dir DIR (else a
// fresh temporary directory), --progress (leave each race through the
// next-level button and report the progress record; exit 1 when the progress
// file does not hold it). Every value is checked before anything runs; an
// error names the flag, the value and what it takes.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "game/frontend/level_data.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/progress_file.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"

namespace {

// Bounds that keep every run finite and short: a race of at most an hour of
// game time at no more than a thousand frames a second.
constexpr double kMaxSeconds = 3600.0;
constexpr double kMinFixedDt = 0.001;
constexpr double kMaxFixedDt = 1.0 / 3.0; // the engine's cap on a frame

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A finite number of seconds within [min, max]; CLI11's own range check lets
// "nan" through.
CLI::Validator secondsBetween(double min, double max) {
    const std::string range = "seconds from " + shortNumber(min) + " to " + shortNumber(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min || v > max)
                return "'" + text + "' is not " + range;
            return {};
        },
        range.substr(0, range.find(' ')) + " " + shortNumber(min) + ".." + shortNumber(max));
}

// A whole number in [min, max], digits only: no sign, point, exponent or spaces.
CLI::Validator wholeBetween(std::uint64_t min, std::uint64_t max, const std::string& what) {
    const std::string range = what + " from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // Nineteen digits always fit in 64 bits, so the comparison below is exact.
            const bool digits = !text.empty() && text.size() <= 19 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            const std::uint64_t v = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
            if (!digits || v < min || v > max) return "'" + text + "' is not a whole " + range;
            return {};
        },
        std::to_string(min) + ".." + std::to_string(max));
}

// The directory the run keeps its preferences and progress in: there already,
// or made now. Empty when it will do, else what is wrong.
std::string prepareDataDir(const std::string& dir) {
    if (dir.empty()) return "'' is not a directory name";
    std::string why;
    if (engine::ensureDirectory(dir, &why)) return {};
    std::error_code code;
    if (std::filesystem::exists(dir, code) && !std::filesystem::is_directory(dir, code))
        return "'" + dir + "' is not a directory";
    return "cannot create the directory '" + dir + "': " + why;
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "hoofbeat-sim: %s\n(hoofbeat-sim --help lists the flags)\n",
                 engine::terminalSafe(message).c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    engine::failWritesPastTheSizeLimit();
    // The log's warnings (a player's file kept aside, a save that failed) go to
    // standard error; standard output carries only the JSON lines.
    engine::Log::setEchoWarnings(true);

    RaceRun run;
    bool all = false, progress = false;
    std::string rider = "bot", dataDir;

    CLI::App app{"Rides levels headless with a scripted rider and prints one JSON line per race.",
                 "hoofbeat-sim"};
    auto* level =
        app.add_option("--level", run.level, "the level to ride")
            ->check(wholeBetween(1, static_cast<std::uint64_t>(levels::count()), "level"));
    auto* everyLevel = app.add_flag("--all", all, "ride every level in turn");
    level->excludes(everyLevel);
    app.add_option("--rider", rider, "bot rides well, late jumps too late, idle presses nothing")
        ->check(CLI::IsMember({"bot", "idle", "late"}));
    app.add_option("--seconds", run.seconds, "game-time limit of each race (default 600)")
        ->check(secondsBetween(1.0, kMaxSeconds));
    app.add_option("--fixed-dt", run.fixedDt, "seconds per frame (default 1/60)")
        ->check(secondsBetween(kMinFixedDt, kMaxFixedDt));
    app.add_option("--seed", run.seed, "seed of the race's random numbers (default 1)")
        ->check(wholeBetween(0, UINT32_MAX, "seed"));
    auto* dirOption = app.add_option("--data-dir", dataDir,
                                     "keep preferences and progress here (else a fresh "
                                     "temporary directory)");
    app.add_flag("--progress", progress,
                 "leave each race through the next-level button and report the progress record");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return refuse(error.what());
    }
    bool ok = false;
    run.rider = BotRider::parse(rider, &ok);
    run.pressNextLevel = progress;

    std::filesystem::path dir;
    bool temporary = false;
    if (dirOption->count() > 0) {
        if (std::string wrong = prepareDataDir(dataDir); !wrong.empty())
            return refuse("--data-dir: " + wrong);
        std::string taken;
        if (!engine::claimDataDirectory(dataDir, &taken))
            return std::fprintf(stderr, "hoofbeat-sim: --data-dir %s: %s\n",
                                engine::terminalSafe(dataDir).c_str(), taken.c_str()),
                   1;
        dir = dataDir;
    } else {
        // Under $TMPDIR when it is set, as every other temporary file goes.
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "hoofbeat-sim-XXXXXX");
        if (ec || !mkdtemp(pattern.data()))
            return std::fprintf(stderr, "hoofbeat-sim: cannot make a temporary directory\n"), 1;
        dir = pattern;
        temporary = true;
    }
    engine::setPersistentDataPath(dir);
    engine::Prefs::install(engine::PreferenceStore::open(dir));

    int status = 0;
    const int first = all ? 1 : run.level, last = all ? levels::count() : run.level;
    for (int at = first; at <= last; ++at) {
        engine::Engine engine;
        registerGameScenes(engine);
        RaceRun r = run;
        r.level = at;
        const RaceReport rep = rideRace(engine, r);
        nlohmann::ordered_json line = {
            {"level", rep.level},
            {"track", rep.track},
            {"rider", rep.rider},
            {"seed", rep.seed},
            {"jumps", rep.jumps},
            {"perfects", rep.perfects},
            {"coins", rep.coins},
            {"boosts", rep.boosts},
            {"lap", rep.lap},
            {"game_seconds", rep.gameSeconds},
            {"wall_seconds", rep.wallSeconds},
            {"texts", rep.texts},
            {"finished", rep.finished},
            {"passed", rep.passed},
            {"place", rep.place},
            {"stars", rep.stars},
            {"total", rep.total},
            {"coins_before", rep.coinsBefore},
            {"coins_after", rep.coinsAfter},
            {"tutorial", rep.tutorial},
            {"kills", rep.kills},
            {"speedup", rep.wallSeconds > 0 ? rep.gameSeconds / rep.wallSeconds : 0.0},
        };
        std::string unsaved; // what went wrong when the reported record is not on disk
        if (progress) {
            std::string record = "null";
            if (LevelManger* m = LevelManger::ins.get())
                if (m->record()) {
                    record = levelDataText(*m->record());
                    // The game only logs a failed save; a tool must not report
                    // progress as kept when the file does not hold it.
                    const auto onDisk = ProgressFile::read(m->progressPath());
                    if (onDisk.status != ProgressFile::Status::Loaded)
                        unsaved = onDisk.error;
                    else if (levelDataText(*onDisk.record) != record)
                        unsaved = m->progressPath().string() + " holds an older record";
                }
            line["progress"] = record;
            line["best_seconds"] = rep.bestSeconds;
        }
        // Player text is not always valid UTF-8: replace what is not, never abort.
        std::printf("%s\n",
                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        std::fflush(stdout);
        if (!rep.finished && run.rider == BotRider::Style::Bot) status = 1;
        if (!unsaved.empty()) {
            std::fprintf(stderr, "hoofbeat-sim: level %d: the progress was not saved: %s\n", at,
                         engine::terminalSafe(unsaved).c_str());
            status = 1;
        }
    }
    engine::Prefs::install(nullptr);
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
