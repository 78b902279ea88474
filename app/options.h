#pragma once
// The program's flags. They exist for testing and tools only: nothing the
// player can set in the game comes from the command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::optional<std::string> scene;      // start here instead of the first scene
    std::optional<std::string> dataDir;    // persistent data directory
    std::optional<double> fixedDt;         // seconds per frame instead of the measured time
    std::optional<long> frames;            // quit after this many frames and print stats
    std::optional<std::string> screenshot; // PNG of the last frame
    std::optional<std::string> script;     // UI steps to run
    bool autoplay = false;                 // the bot rider rides the race
    bool help = false;
    bool version = false; // print the version and stop
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Strict: unknown flags, missing or malformed values, stray arguments and
// repeated flags are errors, each with a message naming the flag.
ParseResult parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace app
