/*
 * Reads UTF-8 one code point at a time. One strict decoder judges the bytes at an offset, and
 * counting, cutting, deleting and cleaning all rest on its answer. A 0 from it means malformed:
 * counting and cutting then step one byte, so their loops still advance, while cleaning drops the
 * byte.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::utf8 {

namespace {
// Length in bytes of the well-formed sequence at text[i], or 0 when malformed.
std::size_t sequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop reads the following bytes, so a sequence cut off by the end of the
    // text counts as malformed and is not read past.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80, for example, decode to 0, below the two-byte minimum of 0x80, and are
    // refused.
    if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
} // namespace

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t n = sequenceAt(text, i);
        i += n ? n : 1;
    }
    return count;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < count && i < text.size(); ++c) {
        const std::size_t n = sequenceAt(text, i);
        i += n ? n : 1;
    }
    return text.substr(0, i);
}

void popBack(std::string& text) {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    // Step back over continuation bytes, at most three.
    while (i > 0 && text.size() - i < 4 && (static_cast<std::uint8_t>(text[i]) & 0xC0) == 0x80)
        --i;
    // If the bytes up to the end are not one whole character, only the last goes: 61 E2 82 loses
    // just 82, in step with length(), which counts E2 and 82 separately.
    if (sequenceAt(text, i) != text.size() - i) i = text.size() - 1;
    text.erase(i);
}

std::string clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceAt(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(text[i]);
        const bool control = n == 1 && (b < 0x20 || b == 0x7F);
        if (!control) out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace engine::utf8
