#pragma once
// Where the effect components go in the scenes: the race's camera views and
// minimap, drifting clouds, scenery that varies, turning windmills and
// pennants, bobbing boost markers, dust where racers pass, knocks on the
// fences, shaking start gates, and the front end's turning mounts. Each
// builder calls the few it wants; every function works on what it is given
// and skips what is missing.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/color.h"
#include "game/content/track.h"

namespace scenes {

// The root object of that name in the scene being built, or null.
engine::GameObject* rootNamed(engine::Scene& scene, std::string_view name);

// Three follow-camera viewpoints on a racer (behind it, high above and behind,
// behind its right shoulder), stepped through by the c key.
void cameraViews(engine::GameObject& mount);
// The layer of what only the minimap shows: the course drawn flat and a
// marker over each racer. Every other camera leaves it out.
inline constexpr int kMinimapLayer = 8;

// A camera looking straight down on the whole course, in a box on the left of
// the screen, shown and hidden by the m key; hidden at the start. It draws
// only the minimap's layer, so it costs a few draws. Call it after the
// scene's other cameras are made: it takes its layer out of theirs.
engine::GameObject& minimap(const Track& track, float width);
// A dot in the racer's colours over `racer`, seen only on the minimap; the
// player's is larger and lies over the others.
void minimapMarker(engine::GameObject& racer, engine::Color colour, engine::Color rim, bool player);
// A waterhole of `radius` metres with a muddy edge; its water ripples and
// flows, and its colour shimmers.
engine::GameObject& waterhole(const engine::Vec3& at, float radius);
// The water on `water`'s renderer flows: a rippled texture in the given tint
// (its alpha kept) scrolls along `flow` (texture units a second) and its
// colour shimmers.
void flowingWater(engine::GameObject& water, engine::Color tint, engine::Vec2 flow);
// A thin layer of clouds that drifts over the sky.
engine::GameObject& driftingClouds(const engine::Vec3& centre, float height, float size);
// Rocks and trees under `scenery` get textured skins, each shifted its own way.
void varyScenery(engine::GameObject& scenery);
// A wind pump with a turning wheel, standing at `at` and facing `yaw` degrees.
engine::GameObject& windmill(const engine::Vec3& at, float yaw);
// Pennants on poles along a roof or a gantry: each turns on its pole.
void pennants(engine::GameObject& parent, const std::vector<engine::Vec3>& localPoles);
// Every child of `boosts` gets a floating arrow that bobs and spins over it,
// and the pads' shared material glows in and out.
void boostMarkers(engine::GameObject& boosts);
// A patch of loose earth across the course `width` metres wide: a racer
// passing kicks up a burst of dust that clears itself away.
engine::GameObject& dustSpot(const engine::Vec3& at, float yaw, float width);
// The rails under `fences` knock when the player's mount runs into them.
void fenceKnocks(engine::GameObject& fences);
// The start gates shake as they swing open.
void shakingGates(engine::GameObject& gates);

// A pickup spins and bobs where it lies, so it catches the eye.
void spinAndBob(engine::GameObject& pickup);

// The menu camera circles `centre` on its own and faster with a swipe.
void orbitingMenuCamera(engine::GameObject& camera, const engine::Vec3& centre);
// A shop mount turns slowly on its own and follows a drag.
void swipeTurntable(engine::GameObject& mount);

} // namespace scenes
