#pragma once
// The diagnostic log: every line is kept in a bounded buffer that tests read,
// and echoed to standard error when a program asks for it.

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
    static void write(std::string text);

    static const std::vector<std::string>& lines();
    // Number of kept lines that contain the text.
    static std::size_t count(std::string_view text);
    static bool contains(std::string_view text) { return count(text) > 0; }
    static void clear();

    // Programs echo lines to standard error; tests keep them quiet.
    static void setEcho(bool echo);
    // Oldest lines are dropped beyond this many.
    static constexpr std::size_t kMaxLines = 20000;
};

} // namespace engine
