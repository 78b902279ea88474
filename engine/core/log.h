#pragma once
// The diagnostic log: every line is kept in a bounded buffer that tests read,
// and echoed to standard error when a program asks for it. Warnings are the
// lines a player or maintainer must see (a file that could not be read or
// saved, a setting that falls back): every program echoes those.

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    // Writes one line made of the pieces, streamed one after another.
    template <class... Parts> static void line(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        write(out.str());
    }
    // A line that says something went wrong and what the program did about it.
    template <class... Parts> static void warn(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        write(out.str(), true);
    }
    static void write(std::string text, bool warning = false);

    static const std::vector<std::string>& lines();
    // Number of kept lines that contain the text.
    static std::size_t count(std::string_view text);
    static bool contains(std::string_view text) { return count(text) > 0; }
    static void clear();

    // Programs echo lines to standard error; tests keep them quiet. The
    // desktop game echoes every line, the tools at least the warnings.
    static void setEcho(bool echo);
    static void setEchoWarnings(bool echo);
    // Oldest lines are dropped beyond this many.
    static constexpr std::size_t kMaxLines = 20000;
};

// `text` with every control character and DEL written as an escape (\n, \r,
// \t, \xNN), so that text from outside (a command-line argument, a file name,
// an environment variable) shown in a message cannot move the terminal's cursor
// or change its settings, nor start a line of its own.
std::string terminalSafe(std::string_view text);

} // namespace engine
