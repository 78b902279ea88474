#pragma once
// Counting and cutting UTF-8 text by characters (code points), not bytes, so a
// name field never splits a character in two.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Number of code points; each malformed byte counts as one.
std::size_t length(std::string_view text);
// The first `count` code points.
std::string_view prefix(std::string_view text, std::size_t count);
// Drops the last code point (nothing when empty).
void popBack(std::string& text);
// Well-formed UTF-8 with the control characters taken out; malformed bytes
// are dropped.
std::string clean(std::string_view text);

} // namespace engine::utf8
