#pragma once
// Each level's best finishing time and best score, kept in the preference
// store under keys of ours ("settings.best.<level>.seconds" and ".score"), and
// the ghost setting. Written by the race when it is won, read by the result
// screen and the level map.

#include <optional>
#include <string>

namespace besttimes {

// Absent until the level is first won.
std::optional<float> bestTime(int level);
int bestScore(int level);
// Keeps `seconds` when it beats the stored best (or there is none); true then.
bool offerTime(int level, float seconds);
// Keeps `score` when it beats the stored best; true then.
bool offerScore(int level, int score);

// The ghost rider of the best ride: on unless the player switched it off.
bool ghostOn();
void setGhostOn(bool on);

// "1:06.05": minutes, seconds and hundredths.
std::string format(float seconds);

} // namespace besttimes
