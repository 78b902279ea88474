#pragma once
// The game's icon, drawn in code at any size: a gold horseshoe on a green
// rounded tile. The build renders it at the sizes the desktop's icon theme
// asks for, so the repository holds no picture files.

#include <cstdint>
#include <vector>

namespace app {

// size x size RGBA pixels, rows top to bottom, straight (not premultiplied)
// alpha. Sizes below 8 are drawn at 8.
std::vector<std::uint8_t> drawIcon(int size);

} // namespace app
