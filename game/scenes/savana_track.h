#pragma once
// The Savana course: the loop and where everything sits on it, in metres
// along the centre line from the finish line.

#include <vector>

#include "game/content/track.h"

namespace savana {

inline constexpr float kTrackWidth = 14.0f;
inline constexpr float kFinishAt = 0.0f;
inline constexpr float kGatesAt = 10.6f; // the doors, just ahead of the racers in their stalls
inline constexpr float kStartAt = 9.0f;
// Sideways offsets of the five starting lanes; the player takes the middle one.
inline constexpr float kLanes[5] = {0.0f, -2.6f, 2.6f, -5.2f, 5.2f};

const Track& track();

// Obstacles, by group: the level table switches groups on.
struct ObstacleSpot {
    float at;
    int group;
};
const std::vector<ObstacleSpot>& obstacles();
inline constexpr int kObstacleGroups = 3;

struct CoinRow {
    float at;
    float lane;
    int count;
};
const std::vector<CoinRow>& coinRows();
const std::vector<float>& boosts();

} // namespace savana
