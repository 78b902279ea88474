// hoofbeat: the desktop game.

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/services/atomic_file.h"

#include <cstdio>
#include <string>
#include <vector>

// Returns 2 for a refused command line, 0 after printing help or the version, and otherwise
// whatever runGame returns.
int main(int argc, char** argv) {
    engine::failWritesPastTheSizeLimit();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.ok()) {
        // The message can quote words from the command line, so it goes through terminalSafe
        // before it is printed.
        std::fprintf(stderr, "hoofbeat: %s (hoofbeat --help lists the flags)\n",
                     engine::terminalSafe(parsed.error).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::kUsage, stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("hoofbeat %s\n", HOOFBEAT_VERSION);
        return 0;
    }
    return app::runGame(parsed.options);
}
