#pragma once
// The one builder of track scenes: it turns a track definition into the
// scene's objects (ground, course, fences, obstacles, pickups, racers,
// cameras, race controller and race screen), then lets the track add its
// own scenery. The running scene keeps a TrackInfo, so that whoever rides a
// race (the bot rider, the simulator, the window's autoplay) reads the
// course from the scene that is running.

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "game/scenes/track_def.h"

namespace engine {
class CharacterMotor;
class Collider;
} // namespace engine

// Sits on the scene's "Track" object and names the definition it was built from.
class TrackInfo : public engine::Component {
  public:
    const TrackDef* def = nullptr;
};

// The definition of the track scene that is running, or null when the
// running scene is not a track.
const TrackDef* runningTrack();

// What a track's own scenery builder works with.
class TrackWorld {
  public:
    TrackWorld(const TrackDef& def, engine::GameObject& scenery) : def(def), scenery(scenery) {}
    const TrackDef& def;
    engine::GameObject& scenery;        // parent of the scenery
    engine::Collider* ground = nullptr; // the ground beside the course ("Terrain")

    // Metres from a point to the course's centre line (on the ground plane).
    float fromCourse(const engine::Vec3& p) const;
    // An empty object standing on the ground at x, z, turned by yaw degrees.
    engine::GameObject& standing(const std::string& name, float x, float z, float yawDegrees,
                                 engine::GameObject* parent = nullptr);
};

void buildTrackScene(const TrackDef& def);

// Gravity and jump height tuned to the rods: a jump started at the right
// moment clears them at cruising and at top speed.
void tuneMotor(engine::CharacterMotor& motor);

// A mesh of the ground grid, with its normals, textured every `tile` metres.
std::shared_ptr<engine::Mesh> groundMesh(const GroundGrid& grid, float tile);
