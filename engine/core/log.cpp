/*
 * Keeps log lines in one process-wide buffer and optionally echoes them to standard error. Only
 * the echoed copy is escaped, so searches through count see the original text.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
std::vector<std::string>& buffer() {
    // Built on first use, so logging works even during static initialization elsewhere.
    static std::vector<std::string> lines;
    return lines;
}
bool echo = false;
bool echoWarnings = false;
} // namespace

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the test
        // below; as unsigned it passes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // Room for a backslash, x, two hex digits and the terminator: byte 0x1B becomes \x1B.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

void Log::write(std::string text, bool warning) {
    auto& lines = buffer();
    // The kept line stays as it was said; the terminal gets it made safe.
    if (echo || (warning && echoWarnings)) std::fprintf(stderr, "%s\n", terminalSafe(text).c_str());
    // Drops the oldest 2000 lines at once when 20000 are held, so the costly shift at the front is
    // not repeated for each new line.
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 10);
    lines.push_back(std::move(text));
}

const std::vector<std::string>& Log::lines() {
    return buffer();
}

std::size_t Log::count(std::string_view text) {
    std::size_t n = 0;
    for (const auto& l : buffer())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    buffer().clear();
}
void Log::setEcho(bool e) {
    echo = e;
}
void Log::setEchoWarnings(bool e) {
    echoWarnings = e;
}

} // namespace engine
