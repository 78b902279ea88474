// hoofbeat-icon DIR SIZE...: writes DIR/SIZExSIZE/apps/hoofbeat.png for each
// size, the layout of the desktop's hicolor icon theme. Run by the build.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stb/stb_image_write.h>

#include "app/icon.h"

// Handles the sizes in order and stops at the first failure, leaving earlier icons on disk. Exits
// with 2 for bad arguments and 1 when a folder or picture cannot be written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hoofbeat-icon DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // "64px" fails because strtol stops at the p, and an empty argument reads as 0, below the
        // range. The lower limit matches drawIcon's own, so the folder name and the picture agree
        // in size.
        if (!end || *end != '\0' || size < 8 || size > 1024) {
            std::fprintf(stderr, "hoofbeat-icon: size '%s' is not a whole number from 8 to 1024\n",
                         argv[i]);
            return 2;
        }
        // The name is made from the number, so "064" also lands in 64x64.
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = dir / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "hoofbeat-icon: cannot make %s: %s\n", folder.c_str(),
                         ec.message().c_str());
            return 1;
        }
        const auto pixels = app::drawIcon(static_cast<int>(size));
        const std::filesystem::path file = folder / "hoofbeat.png";
        if (!stbi_write_png(file.c_str(), static_cast<int>(size), static_cast<int>(size), 4,
                            pixels.data(), static_cast<int>(size) * 4)) {
            std::fprintf(stderr, "hoofbeat-icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
