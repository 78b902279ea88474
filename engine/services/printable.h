#pragma once
// Log lines carry player-supplied text (preference keys, web addresses). This makes
// such text safe for one line: quoted, control characters escaped, and cut short.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "text" in double quotes, with \n, \t, \" and \xNN escapes, at most `limit` bytes of
// the original (cut on a UTF-8 character boundary, with "..." when cut).
std::string printable(std::string_view text, std::size_t limit = 80);

} // namespace engine
