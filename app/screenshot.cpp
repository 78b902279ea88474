/*
 * Reads the back buffer into memory, turns it the right way up, makes it opaque and writes it as a
 * PNG.
 */
#include "app/screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace app {

bool saveScreenshot(const std::string& file, int width, int height, std::string* error) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows come bottom first from OpenGL; a PNG wants the top first.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> row(stride);
    // The middle row of an odd height stays put: with 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + static_cast<std::size_t>(y) * stride;
        unsigned char* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    // The frame is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // Cleared so that an error left by an earlier call is not blamed for this one; the reason is
    // added only when the write itself set errno.
    errno = 0;
    if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), static_cast<int>(stride))) {
        *error = "cannot write screenshot " + file +
                 (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

} // namespace app
