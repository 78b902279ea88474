#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

namespace app {

const char* const kUsage =
    "usage: hoofbeat [--scene NAME] [--data-dir DIR] [--fixed-dt SECONDS] [--frames N]\n"
    "                [--screenshot FILE.png] [--autoplay] [--script FILE]\n"
    "       hoofbeat --help | --version\n"
    "Hoofbeat, a 3D mount-racing game. Started without flags it opens the game's\n"
    "window; the flags below are for testing and tools, and none sets anything in\n"
    "the game. Progress and preferences are kept in $XDG_DATA_HOME/hoofbeat\n"
    "(~/.local/share/hoofbeat when that is unset).\n"
    "  --help                print this and stop\n"
    "  --version             print the version and stop\n"
    "  --scene NAME          start in that scene instead of the first one\n"
    "  --data-dir DIR        keep preferences and progress in DIR\n"
    "  --fixed-dt SECONDS    step every frame by SECONDS (0.001 to 1), unpaced\n"
    "  --frames N            quit after N frames and print frame statistics\n"
    "  --screenshot FILE.png save the last frame drawn\n"
    "  --autoplay            let the bot rider ride the race\n"
    "  --script FILE         run UI steps from FILE (click, hold, key, wait, screenshot,\n"
    "                        expect-scene, expect-text, expect-layout, ride)\n";

namespace {

bool endsWithPng(std::string_view s) {
    if (s.size() < 5) return false;
    std::string_view ext = s.substr(s.size() - 4);
    return ext == ".png" || ext == ".PNG";
}

} // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto fail = [&](std::string message) {
            r.error = std::move(message);
            return r;
        };
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            if (inlineValue) return fail(arg + " takes no value");
            o.version = true;
            continue;
        }
        static const std::set<std::string, std::less<>> valued = {
            "--scene", "--data-dir", "--fixed-dt", "--frames", "--screenshot", "--script"};
        const bool takesValue = valued.count(arg) > 0;
        if (!takesValue && arg != "--autoplay") {
            if (arg.rfind("-", 0) == 0) return fail("unknown flag " + arg);
            return fail("unexpected argument '" + arg + "' (the game takes flags only)");
        }
        if (!seen.insert(arg).second) return fail(arg + " given twice");
        if (!takesValue) {
            if (inlineValue) return fail(arg + " takes no value");
            o.autoplay = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) return fail(arg + " needs a value");
            value = args[++i];
        }
        if (value.empty()) return fail(arg + " needs a non-empty value");
        if (arg == "--scene") {
            o.scene = value;
        } else if (arg == "--data-dir") {
            o.dataDir = value;
        } else if (arg == "--script") {
            o.script = value;
        } else if (arg == "--screenshot") {
            if (!endsWithPng(value))
                return fail("--screenshot wants a .png file, got '" + value + "'");
            o.screenshot = value;
        } else if (arg == "--fixed-dt") {
            errno = 0;
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // Below a thousandth of a second a script's waits take so many frames
            // that the run never ends (at 1e-300 game time stops moving at all).
            if (errno != 0 || end == value.c_str() || *end != '\0' || !std::isfinite(v) ||
                v < 0.001 || v > 1.0)
                return fail("--fixed-dt wants seconds from 0.001 to 1 (like 0.0166667), got '" +
                            value + "'");
            o.fixedDt = v;
        } else if (arg == "--frames") {
            errno = 0;
            char* end = nullptr;
            long v = std::strtol(value.c_str(), &end, 10);
            if (errno != 0 || end == value.c_str() || *end != '\0' || v <= 0 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return fail("--frames wants a positive whole number, got '" + value + "'");
            o.frames = v;
        }
    }
    return r;
}

} // namespace app
