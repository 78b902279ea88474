#pragma once
// Pieces every scene builder uses.

#include <string>

#include "engine/core/engine.h"
#include "engine/render/color.h"

namespace scenes {

// A camera tagged "MainCamera" (the one the renderer draws and the mount steers by).
engine::GameObject& mainCamera(const engine::Vec3& position, const engine::Vec3& lookAt,
                               float fieldOfView = 60.0f);
// The sun, with the sky's ambient light and fog.
engine::GameObject& sun(const engine::Vec3& eulerDegrees, engine::Color colour,
                        engine::Color ambient, engine::Color fog, float fogStart, float fogEnd);
// Level progression: the first one made in a run lives for the whole run.
engine::GameObject& levelProgression(int totalLevels);

inline constexpr const char* kProgressFile = "progress";

} // namespace scenes
