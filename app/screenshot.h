#pragma once
#include <string>

namespace app {
// Saves the frame being drawn (the back buffer) as a PNG; false with the
// reason in *error.
bool saveScreenshot(const std::string& file, int width, int height, std::string* error);
} // namespace app
