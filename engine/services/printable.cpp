/*
 * Makes text fit one quoted line: it is shortened first and escaped byte by byte afterwards, so
 * the limit counts input bytes and the result can be longer.
 */
#include "engine/services/printable.h"

#include <cstdio>

namespace engine {

std::string printable(std::string_view text, std::size_t limit) {
    bool cut = false;
    if (text.size() > limit) {
        // Never split a multi-byte character: back off over continuation bytes.
        std::size_t end = limit;
        // With limit 4 and a three-byte character at bytes 3 to 5, text[4] is a continuation byte,
        // so end drops to 3 and the whole character goes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                // Room for backslash, x, two digits and the terminator.
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += cut ? "\"..." : "\"";
    return out;
}

} // namespace engine
