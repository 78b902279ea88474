#pragma once
// How many levels the game has and which track each is ridden on. The
// details of each level (laps, goals, opponents) live with its track.

#include <vector>

namespace levels {

// Levels 1.. ridden on "Savana" (true) or "Jungle" (false).
inline const std::vector<bool>& onSavana() {
    static const std::vector<bool> table(8, true);
    return table;
}
inline int count() {
    return static_cast<int>(onSavana().size());
}

} // namespace levels
