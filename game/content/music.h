#pragma once
// The game's two tunes, written as note sequences: an easy loop in G for the
// menus and a galloping one in D for the races. Both loop without a seam.

#include "engine/audio/note_sequence.h"

namespace content {

engine::Song menuTune();
engine::Song raceTune();

} // namespace content
