#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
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

bool endsWithPng(const std::string& s) {
    if (s.size() < 5) return false;
    const std::string ext = s.substr(s.size() - 4);
    return ext == ".png" || ext == ".PNG";
}

bool secondsPerFrame(const std::string& value) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Below a thousandth of a second a script's waits take so many frames
    // that the run never ends (at 1e-300 game time stops moving at all).
    return errno == 0 && end != value.c_str() && *end == '\0' && std::isfinite(v) && v >= 0.001 &&
           v <= 1.0;
}

bool positiveWhole(const std::string& value) {
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const long v = std::strtol(value.c_str(), nullptr, 10);
    return errno == 0 && v > 0;
}

// CLI11 reports a bad value as "--flag: what"; the game's messages read
// "--flag what", so each check keeps its own sentence in `refusal` and the
// parse reports that one.
CLI::Validator wants(std::string& refusal, const std::string& flag,
                     bool (*good)(const std::string&), const std::string& what) {
    return CLI::Validator(
        [&refusal, flag, good, what](std::string& value) -> std::string {
            if (value.empty())
                refusal = flag + " needs a non-empty value";
            else if (!good(value))
                refusal = flag + " wants " + what + ", got '" + value + "'";
            else
                return {};
            return refusal;
        },
        what);
}

bool anything(const std::string&) {
    return true;
}

} // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::string refusal;
    std::string scene, dataDir, screenshot, script;
    double fixedDt = 0;
    long frames = 0;

    CLI::App cli{"Hoofbeat, a 3D mount-racing game.", "hoofbeat"};
    // Unknown flags and stray words are left over and named below, the way
    // the game words them.
    cli.allow_extras();
    cli.set_help_flag("-h,--help");
    std::vector<CLI::Option*> flags = {
        cli.add_option("--scene", scene)->check(wants(refusal, "--scene", anything, "a name")),
        cli.add_option("--data-dir", dataDir)
            ->check(wants(refusal, "--data-dir", anything, "a directory")),
        cli.add_option("--fixed-dt", fixedDt)
            ->check(wants(refusal, "--fixed-dt", secondsPerFrame,
                          "seconds from 0.001 to 1 (like 0.0166667)")),
        cli.add_option("--frames", frames)
            ->check(wants(refusal, "--frames", positiveWhole, "a positive whole number")),
        cli.add_option("--screenshot", screenshot)
            ->check(wants(refusal, "--screenshot", endsWithPng, "a .png file")),
        cli.add_option("--script", script)->check(wants(refusal, "--script", anything, "a file")),
        cli.add_flag("--autoplay", o.autoplay),
        cli.add_flag("--version", o.version),
    };
    for (CLI::Option* flag : flags) {
        // Repeats are counted and refused after the parse; a flag's "=value"
        // is refused as it is read.
        flag->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        if (flag->get_expected_max() == 0) flag->disable_flag_override();
    }
    // The flag an error of CLI11's is about: its message starts with the
    // flag's name, with or without the dashes.
    auto flagNamed = [&](std::string_view message) -> const CLI::Option* {
        message = message.substr(0, message.find_first_of(": "));
        message.remove_prefix(std::min(message.find_first_not_of('-'), message.size()));
        for (const CLI::Option* flag : flags)
            if (std::string_view(flag->get_name()).substr(2) == message) return flag;
        return nullptr;
    };

    // CLI11 reads the words in reverse order, the program's name first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        cli.parse(words);
    } catch (const CLI::CallForHelp&) {
        o.help = true;
        return r;
    } catch (const CLI::ArgumentMismatch& e) {
        const CLI::Option* flag = flagNamed(e.what());
        const std::string name = flag ? flag->get_name() : "a flag";
        r.error =
            name + (flag && flag->get_expected_max() == 0 ? " takes no value" : " needs a value");
        return r;
    } catch (const CLI::ParseError& e) {
        r.error = refusal.empty() ? std::string(e.what()) : refusal;
        return r;
    }
    if (const auto left = cli.remaining(); !left.empty()) {
        const std::string& word = left.front();
        if (word.rfind('-', 0) == 0)
            r.error = "unknown flag " + word.substr(0, word.find('='));
        else
            r.error = "unexpected argument '" + word + "' (the game takes flags only)";
        return r;
    }
    for (const CLI::Option* flag : flags)
        if (flag->count() > 1) {
            r.error = flag->get_name() + " given twice";
            return r;
        }
    if (flags[0]->count()) o.scene = scene;
    if (flags[1]->count()) o.dataDir = dataDir;
    if (flags[2]->count()) o.fixedDt = fixedDt;
    if (flags[3]->count()) o.frames = frames;
    if (flags[4]->count()) o.screenshot = screenshot;
    if (flags[5]->count()) o.script = script;
    return r;
}

} // namespace app
