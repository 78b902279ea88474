// The Savana track: warm grass and earth on a flat plain, a fenced loop of
// about 740 m with jumps, coins and boosts, acacias, rocks and a grandstand,
// and zebras and antelopes grazing beyond the fences.
#include "engine/core/random.h"

#include "game/content/models.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/stable.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"
#include "game/scenes/tracks.h"

using namespace engine;
using content::part;

namespace {

// Acacias and rocks scattered out on the plain, away from the course, and a
// small grandstand by the home straight.
void scenery(TrackWorld& world) {
    const TrackDef& def = world.def;
    // The scenery draws from its own stream: the plain looks the same every
    // run, and the seed a race was given stays the race's alone.
    RandomStream scatter(20261223u);
    auto uniform = [&](float lo, float hi) { return scatter.range(lo, hi); };
    const auto trunk = content::material("trunk", {0.36f, 0.25f, 0.16f, 1});
    const auto crown = content::material("acacia", {0.36f, 0.50f, 0.18f, 1});
    const auto rock = content::material("rock", {0.56f, 0.50f, 0.44f, 1});
    const float clearance = def.width * 0.5f + 10.0f;
    for (int placed = 0, tries = 0; placed < 70 && tries < 2000; ++tries) {
        const float x = uniform(-220.0f, 420.0f), z = uniform(-260.0f, 420.0f);
        if (world.fromCourse({x, 0.0f, z}) < clearance) continue;
        const bool isRock = placed % 4 == 3;
        GameObject& thing = world.standing(isRock ? "Rock" : "Acacia", x, z, uniform(0.0f, 360.0f));
        const float s = uniform(0.8f, 1.5f);
        if (isRock) {
            part(thing, "Stone", "sphere", rock, {0, 0.5f * s, 0}, {2.2f * s, 1.3f * s, 1.8f * s});
        } else {
            part(thing, "Trunk", "cylinder", trunk, {0, 2.0f * s, 0},
                 {0.35f * s, 4.0f * s, 0.35f * s});
            part(thing, "Crown", "cone", crown, {0, 4.2f * s, 0}, {6.0f * s, 1.6f * s, 6.0f * s});
        }
        ++placed;
    }
    GameObject& stand = createObject("Grandstand", &world.scenery.transform());
    stand.transform().setPosition(def.onTrack(20.0f, -def.width * 0.5f - 9.0f));
    stand.transform().setEulerAngles({0.0f, def.line().headingAt(20.0f), 0.0f});
    const auto wood = content::material("stand", {0.55f, 0.38f, 0.22f, 1});
    const auto roof = content::material("roof", {0.75f, 0.18f, 0.14f, 1});
    for (int row = 0; row < 4; ++row)
        part(stand, "Step", "box", wood, {static_cast<float>(-row) * 1.2f, 0.4f + row * 0.7f, 0},
             {1.2f, 0.8f + row * 1.4f, 30});
    part(stand, "Roof", "box", roof, {-2.0f, 5.6f, 0}, {6.0f, 0.3f, 31});

    // Clouds drifting over the plain, rocks and trees each in their own skin,
    // wind pumps turning, pennants on the grandstand, and dust where the
    // earth of the course is loose.
    scenes::driftingClouds({100, 0, 60}, 180.0f, 3000.0f);
    scenes::varyScenery(world.scenery);
    scenes::windmill({100, 0, 80}, 200.0f);
    scenes::waterhole({112, 0, 92}, 6.0f); // the wind pump's water
    scenes::windmill({-45, 0, 150}, 120.0f);
    scenes::pennants(
        stand,
        {{-2, 5.75f, -14}, {-2, 5.75f, -7}, {-2, 5.75f, 0}, {-2, 5.75f, 7}, {-2, 5.75f, 14}});
    for (float at : {125.0f, 340.0f, 545.0f})
        scenes::dustSpot(def.onTrack(at, 0.0f), def.line().headingAt(at), def.width);
}

TrackDef define() {
    TrackDef t;
    t.name = "Savana";
    // A rounded loop of about 740 m ridden clockwise seen from above: a long home
    // straight, a wide sweeping bend, a back stretch and a tighter hairpin.
    t.racingLine = {{0, 0, -40},   {0, 0, 60},    {4, 0, 130},  {35, 0, 185}, {95, 0, 210},
                    {160, 0, 195}, {200, 0, 145}, {205, 0, 80}, {185, 0, 25}, {140, 0, -10},
                    {95, 0, -55},  {45, 0, -85},  {12, 0, -75}};
    t.width = 14.0f;
    t.finishAt = 0.0f;
    t.gatesAt = 10.6f;
    t.startAt = 9.0f;
    t.obstacles = {
        {.at = 70, .group = 0},  {.at = 140, .group = 0}, {.at = 215, .group = 1},
        {.at = 285, .group = 0}, {.at = 355, .group = 1}, {.at = 420, .group = 0},
        {.at = 490, .group = 1}, {.at = 560, .group = 2}, {.at = 625, .group = 1},
        {.at = 690, .group = 2},
    };
    t.obstacleGroups = 3;
    t.coinRows = {
        {.at = 35, .lane = -3.0f, .count = 5},  {.at = 105, .lane = 3.0f, .count = 5},
        {.at = 175, .lane = 0.0f, .count = 6},  {.at = 250, .lane = -3.5f, .count = 5},
        {.at = 320, .lane = 3.0f, .count = 5},  {.at = 390, .lane = 0.0f, .count = 5},
        {.at = 455, .lane = -3.0f, .count = 6}, {.at = 525, .lane = 3.0f, .count = 5},
        {.at = 595, .lane = 0.0f, .count = 5},  {.at = 660, .lane = -2.5f, .count = 5},
    };
    t.boosts = {48, 200, 405, 610};
    t.flyThroughSide = -32.0f;
    t.flyThroughHeight = 22.0f;

    t.air = {.sky = {0.30f, 0.55f, 0.90f, 1},
             .sunAngles = {50, -35, 0},
             .sun = {1.0f, 0.94f, 0.82f, 1},
             .ambient = {0.52f, 0.47f, 0.40f, 1},
             .haze = {0.80f, 0.84f, 0.88f, 1},
             .hazeStart = 150.0f,
             .hazeEnd = 1700.0f,
             .farClip = content::kHorizonFarPlane};
    content::HorizonLook horizon;
    horizon.centre = {100, 0, 60};
    horizon.seed = 17u;
    t.horizon = horizon;
    t.scenery = scenery;
    // Beyond the fences: zebras in the loop's infield, antelopes out east.
    t.herds = {
        {.species = "zebra",
         .centre = {100, 0, 80},
         .halfSize = {35, 40},
         .count = 6,
         .speed = 1.6f},
        {.species = "antelope",
         .centre = {290, 0, 90},
         .halfSize = {40, 60},
         .count = 5,
         .speed = 2.2f},
    };

    t.mounts = stable::raceMounts();
    t.rivals = {
        {.name = "Opponent1",
         .look = {.coat = {0.25f, 0.15f, 0.10f, 1},
                  .mane = {0.05f, 0.05f, 0.05f, 1},
                  .silks = {0.95f, 0.75f, 0.1f, 1},
                  .cap = {0.1f, 0.1f, 0.1f, 1},
                  .size = 1.0f}},
        {.name = "Opponent2",
         .look = {.coat = {0.82f, 0.62f, 0.36f, 1},
                  .mane = {0.95f, 0.92f, 0.85f, 1},
                  .silks = {0.2f, 0.7f, 0.3f, 1},
                  .cap = {1, 1, 1, 1},
                  .size = 0.97f}},
        {.name = "Opponent3",
         .look = {.coat = {0.08f, 0.07f, 0.07f, 1},
                  .mane = {0.02f, 0.02f, 0.02f, 1},
                  .silks = {0.6f, 0.2f, 0.7f, 1},
                  .cap = {0.9f, 0.9f, 0.9f, 1},
                  .size = 1.03f}},
        {.name = "Opponent4",
         .look = {.coat = {0.93f, 0.92f, 0.90f, 1},
                  .mane = {0.7f, 0.68f, 0.65f, 1},
                  .silks = {0.1f, 0.5f, 0.8f, 1},
                  .cap = {0.85f, 0.1f, 0.1f, 1},
                  .size = 1.0f}},
    };
    // Savana's levels; the loading screen opens this track for each of them.
    // A lap passes 4 jumps of group 0, 4 of group 1 and 2 of group 2.
    // clang-format off
    t.levels = {
        {.level = 1, .mount = 0, .laps = 1, .jumps = 3, .perfects = 1,
         .obstacleGroups = {0}, .opponents = 2,
         .opponentMinSpeed = 4, .opponentMaxSpeed = 8},
        {.level = 2, .mount = 0, .laps = 0, .jumps = 6, .perfects = 2,
         .obstacleGroups = {0, 1}, .opponents = 0,
         .opponentMinSpeed = 4, .opponentMaxSpeed = 8},
        {.level = 3, .mount = 0, .laps = 2, .jumps = 8, .perfects = 3,
         .obstacleGroups = {0, 1}, .opponents = 2,
         .opponentMinSpeed = 6, .opponentMaxSpeed = 10},
        {.level = 4, .mount = 0, .laps = 3, .jumps = 12, .perfects = 4,
         .obstacleGroups = {0}, .opponents = 4,
         .opponentMinSpeed = 6, .opponentMaxSpeed = 10},
        {.level = 7, .mount = 1, .laps = 2, .jumps = 14, .perfects = 6,
         .obstacleGroups = {0, 1}, .opponents = 3,
         .opponentMinSpeed = 10, .opponentMaxSpeed = 14},
        {.level = 8, .mount = 1, .laps = 3, .jumps = 24, .perfects = 10,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 10, .opponentMaxSpeed = 14},
        {.level = 11, .mount = 2, .laps = 0, .jumps = 9, .perfects = 7,
         .obstacleGroups = {0, 1, 2}, .opponents = 0,
         .opponentMinSpeed = 11, .opponentMaxSpeed = 15},
        {.level = 12, .mount = 2, .laps = 3, .jumps = 26, .perfects = 14,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 12, .opponentMaxSpeed = 16,
         .enemies = {.waiting = 3, .wakeEvery = 20.0f}},
        {.level = 15, .mount = 3, .laps = 3, .jumps = 27, .perfects = 16,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 13, .opponentMaxSpeed = 17},
        {.level = 16, .mount = 3, .laps = 4, .jumps = 36, .perfects = 20,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 13, .opponentMaxSpeed = 17},
        {.level = 19, .mount = 4, .laps = 4, .jumps = 38, .perfects = 24,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18},
        {.level = 21, .mount = 4, .laps = 3, .jumps = 28, .perfects = 16,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18,
         .enemies = {.wasps = 5, .every = 10.0f}},
    };
    // clang-format on
    return t;
}

} // namespace

const TrackDef& savanaTrack() {
    static const TrackDef def = define();
    return def;
}
