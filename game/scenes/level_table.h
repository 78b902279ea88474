#pragma once
// The game's levels, gathered from the level rows of every track: how many
// there are, which track each is ridden on (the loading screen's table) and
// each level's row. Nothing here is written by hand; add or remove a row on
// a track and the count and the table follow.

#include <vector>

struct LevelRow;
struct TrackDef;

namespace levels {

// Every track of the game, in a fixed order.
const std::vector<const TrackDef*>& tracks();
// Number of levels: the rows of all tracks together.
int count();
// Per level, from level 1: ridden on "Savana" (true) or elsewhere (false).
const std::vector<bool>& onSavana();
// The row and the track of level n (1..count()); level 1's for any other n.
const LevelRow& row(int level);
const TrackDef& trackOf(int level);
// The rows' level numbers run 1..count() with none missing or twice; an
// empty string, or what is wrong.
const char* problem();

} // namespace levels
