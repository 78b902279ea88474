#pragma once
// The screen size is one value shared by input, the user interface and the
// cameras, so it lives in the core: see engine/core/screen.h.
#include "engine/core/screen.h"
