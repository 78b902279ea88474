#pragma once
// A racer's marker on the race screen's progress bar. It sits on the racer:
// before the race it works out how far the whole race is along the track's
// map points, and every frame it adds up how far its racer has moved and
// slides its marker along the 470-unit bar in proportion. Lap races only; on
// the first level and on goal-only levels the bar is hidden.

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"

// The points of one track in riding order (objects placed along the course;
// their positions count); the race start is measured to the first of them.
struct TrackInfo {
    std::vector<engine::Ref<engine::GameObject>> MapPoints;
};

class RaceMapItem : public engine::Component {
  public:
    // Length of the bar from its anchor, in interface units.
    static constexpr float kBarLength = 470.0f;

    // ---- configuration ----
    // The marker; its parent object is the bar.
    engine::Ref<engine::Image> MapIcon;
    // Which entry of Tracks is this scene's track.
    int CurrentTrack = 0;
    std::vector<TrackInfo> Tracks = std::vector<TrackInfo>(3);

    // ---- state ----
    float Distance = 0.0f;      // metres: the whole race
    float NewDistance = 0.0f;   // metres moved so far
    float NewPercentage = 0.0f; // NewDistance as a percentage of Distance
    int Laps = 0;
    engine::Vec3 LastPos{0.0f};

    void start() override;
    void update() override;
};
