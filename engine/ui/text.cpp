/*
 * Stores a label's text, colour and font size, raising sizes below 1 to 1.
 */
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

Text::Text(std::string text, int fontSize, const Color& colour)
    : Graphic(colour, false), text_(std::move(text)), fontSize_(std::max(fontSize, 1)) {}

void Text::setFontSize(int size) {
    fontSize_ = std::max(size, 1);
}

} // namespace engine
