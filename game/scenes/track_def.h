#pragma once
// A track as data: its course (the racing line as a closed loop and where
// everything sits on it, in metres along the centre line from the finish
// line), its ground, the look of its world, its racers and its levels. One
// builder (track_scene.h) turns a definition into a track scene, so two
// tracks differ only in their values and in their own scenery.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/color.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/track.h"
#include "game/scenes/race_enemies.h"

class TrackWorld;

// A jump across the course; the level rows switch its group on.
struct ObstacleSpot {
    float at;  // metres from the finish line
    int group; // index of its obstacle group
};

// A line of coins 3 m apart, starting `at` metres on.
struct CoinRow {
    float at;
    float lane; // metres right of the centre line (negative: left)
    int count;
};

// A mount the player can ride: its look and its pace (m/s).
struct RaceMount {
    const char* key;   // object name in the scenes; the shop's ownership key
    const char* title; // as the shop shows it
    content::MountLook look;
    float runSpeed;    // cruising speed
    float maxRunSpeed; // top speed, galloping or boosted
    float easySpeed;   // speed while easing off
};

// A computer-driven racer.
struct Rival {
    const char* name;
    content::MountLook look;
};

// One level of the level map, as ridden on the track that lists it.
struct LevelRow {
    int level;                       // number on the level map, from 1
    int mount;                       // index into the track's mounts
    int laps;                        // 0: a race of goals only
    int jumps;                       // goal of jumps
    int perfects;                    // goal of perfect jumps
    std::vector<int> obstacleGroups; // groups switched on
    int opponents;                   // rivals racing, the first n of the track's
    int opponentMinSpeed;            // m/s
    int opponentMaxSpeed;            // m/s
    scenes::EnemyPlan enemies{};     // none unless the level has some
};

// The air: sky, sun, ambient light and the haze of distance.
struct TrackAir {
    engine::Color sky;        // camera background overhead
    engine::Vec3 sunAngles;   // the sun's rotation, Euler degrees
    engine::Color sun;        // its light
    engine::Color ambient;    // light from everywhere
    engine::Color haze;       // fog colour
    float hazeStart, hazeEnd; // metres from the camera
    float farClip;            // nothing is drawn beyond this, metres
};

// Ground of real height: hills sampled on a grid. The course itself is a
// road of its own, level across (so obstacles stand level) and rising and
// falling with the hills along; the grid lies a ditch's depth below it, so
// the racers ride the road alone. A definition without hills lies flat.
struct TrackGround {
    std::function<float(float x, float z)> hills; // metres above zero; empty: flat
    engine::Vec2 min{0.0f}, max{0.0f};            // the grid's corners on x-z
    float cellSize = 2.5f;                        // metres between heights
    float roadHalfWidth = 8.5f;                   // the road, from the centre line, metres
    float roadSegment = 4.0f;                     // metres along between its heights
    float ditchDepth = 0.6f;                      // the grid under the road, below it
    float ditchWidth = 2.5f;                      // from the road's edge up to the grid
    float blendWidth = 20.0f;                     // from the road's level out to the hills
    // Extra shaping applied last (a stream bed, say): height in, height out.
    std::function<float(float x, float z, float height, float fromCentre)> carve;
};

// Wandering animals of one species in one pasture beyond the fences.
struct Herd {
    std::string species; // "zebra", "antelope", "deer", "boar"
    engine::Vec3 centre; // of the pasture
    engine::Vec2 halfSize;
    int count;
    float speed; // m/s
};

// The ground once sampled: heights on the grid, read by the same triangles
// the terrain collider uses.
struct GroundGrid {
    int columns = 0, rows = 0;
    float cellSize = 1.0f;
    engine::Vec2 origin{0.0f};
    std::vector<float> heights;
    float heightAt(float x, float z) const;
};

struct TrackDef {
    std::string name; // the scene's name

    // ---- the course ----
    std::vector<engine::Vec3> racingLine; // control points, riding order, on the ground plane
    float width = 14.0f;                  // fence to fence, metres
    float finishAt = 0.0f;
    float gatesAt = 10.6f; // the doors, just ahead of the racers in their stalls
    float startAt = 9.0f;
    // Sideways offsets of the five starting lanes; the player takes the first.
    std::array<float, 5> lanes{0.0f, -2.6f, 2.6f, -5.2f, 5.2f};
    float waypointSpacing = 12.0f;  // metres between an opponent's waypoints
    float waypointLaneScale = 0.8f; // opponents ride this share of their lane's offset
    std::vector<ObstacleSpot> obstacles;
    int obstacleGroups = 3;
    std::vector<CoinRow> coinRows;
    std::vector<float> boosts;      // metres on
    float flyThroughSide = -32.0f;  // the fly-through's offset from the centre line
    float flyThroughHeight = 22.0f; // and its height over the ground

    // ---- the world ----
    TrackAir air;
    TrackGround ground;
    // Ground out to a ring of distant hills, for an open landscape; none in a forest.
    std::optional<content::HorizonLook> horizon;
    // The track's own scenery (trees, rocks, stands, water), built after the
    // ground, the course and the fences.
    std::function<void(TrackWorld&)> scenery;
    std::vector<Herd> herds;

    // ---- the racers and the levels ----
    std::vector<RaceMount> mounts;
    std::vector<Rival> rivals; // at most four: the starting lanes after the player's
    std::vector<LevelRow> levels;

    // The racing line, measured (built once).
    const Track& line() const;
    // The ground, sampled (built once; null when flat).
    const GroundGrid* grid() const;
    // Ground height under a point of the x-z plane (the grid's, beside the road).
    float heightAt(float x, float z) const;
    // Height of the road `at` metres on (0 on a flat track).
    float courseHeightAt(float at) const;
    // Height of the road's surface under p, which lies about `at` metres on.
    float roadHeightAt(const engine::Vec3& p, float at) const;
    // The road's heights are kept at this many points spread evenly round the loop.
    int roadPoints() const;
    // A point `lane` metres right of the centre line, `at` metres on, `height` over the ground.
    engine::Vec3 onTrack(float at, float lane, float height = 0.0f) const;

  private:
    mutable std::shared_ptr<const Track> line_;
    mutable std::shared_ptr<const GroundGrid> grid_;
    mutable std::shared_ptr<const std::vector<float>> profile_; // road heights every roadSegment
};
