#pragma once
// Pieces every scene builder uses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "game/content/track.h"

namespace engine {
class AnimatorController;
class CharacterController;
class Mesh;
} // namespace engine

namespace scenes {

// A camera tagged "MainCamera" (the one the renderer draws and the mount steers by).
engine::GameObject& mainCamera(const engine::Vec3& position, const engine::Vec3& lookAt,
                               float fieldOfView = 60.0f);
// A character controller keeps skinWidth of air under its capsule, so its
// object stands that far above the ground: the character's model, a child
// of that object, is set that much lower, and its feet meet the ground and
// their shadows.
void standOnGround(engine::GameObject& model, const engine::CharacterController& controller);
// The sun, with the sky's ambient light and fog.
engine::GameObject& sun(const engine::Vec3& eulerDegrees, engine::Color colour,
                        engine::Color ambient, engine::Color fog, float fogStart, float fogEnd);
// The walls that keep every racer on a course: on both sides, `offset`
// metres from the centre line (at the rails), `height` metres tall and
// invisible, in short straight pieces that meet edge to edge on the outside
// of every bend, so no jump, bump or squeeze gets a racer off the course.
// Tagged "Wall", like the rails.
// `groundAt` gives the course's height `at` metres on, for a course over
// hills (flat at 0 when empty): each piece reaches a little below it.
engine::GameObject& courseWalls(const Track& course, float offset, float height = 12.0f,
                                const std::function<float(float at)>& groundAt = {});

// A strip of quads between successive pairs of vertices (left, right, left,
// right, ...), every face wound to look up: the course's surface and ribbons.
std::shared_ptr<engine::Mesh> upFacingStrip(const std::string& name, std::vector<engine::Vec3> pos,
                                            std::vector<engine::Vec3> nrm,
                                            std::vector<engine::Vec2> uv);

// Level progression: the first one made in a run lives for the whole run.
engine::GameObject& levelProgression(int totalLevels);

// The mount model's animator graph (idle, run, gallop, the jump and the end
// of a race), one shared by every mount it is for. The yard's graph also has
// the "Jump" bool its demonstration rider (a RaceController) holds while it
// clears a jump; the tracks' racers only play the "Jump" state.
enum class MountGraphFor { Track, Yard };
std::shared_ptr<engine::AnimatorController> mountGraph(MountGraphFor mounts);

inline constexpr const char* kProgressFile = "progress";

} // namespace scenes
