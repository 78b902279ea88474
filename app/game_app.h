#pragma once
#include "app/options.h"

namespace app {
// Opens the window and plays until the player quits (or the flags say when
// to stop). Returns the process exit status.
int runGame(const Options& options);
} // namespace app
