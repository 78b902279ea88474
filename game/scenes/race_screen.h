#pragma once
// The race screen: instruction panel, countdown, counters and their goal
// tray, riding controls with the stamina and speed bars, the first race's
// hints, pause and result panels. Built once per race scene and wired to the
// race controller.

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/color.h"

class QuestManager;
class Track;

namespace scenes {
// Builds the race screen under a new canvas and fills the race controller's
// panel, text and button fields; binds every button.
void buildRaceScreen(QuestManager& quest);

// A racer shown on the progress bar, in its jockey's colours.
struct RacerMark {
    engine::GameObject* racer = nullptr;
    engine::Color silks{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color cap{1.0f, 1.0f, 1.0f, 1.0f};
    bool player = false; // drawn larger, ringed, and on top
};
// The map points of a lap: every `spacing` metres along the course from just
// ahead of the start round to the start again, in riding order.
std::vector<engine::Vec3> courseMapPoints(const Track& course, float startAt,
                                          float spacing = 10.0f);
// The lap races' progress bar under the counters: one marker per racer, each
// on a RaceMapItem that measures the race along `mapPoints` (which become the
// scene's map-point objects, entry `trackNumber` of each item's tracks). Call
// after buildRaceScreen, with every racer of the scene.
void buildProgressBar(QuestManager& quest, const std::vector<engine::Vec3>& mapPoints,
                      int trackNumber, const std::vector<RacerMark>& racers);
} // namespace scenes
