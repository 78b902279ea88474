#pragma once
// Where the sun's shadow map lies: a sphere round the slice of the camera's
// view near enough for shadows to matter (the same size however the camera
// turns), its centre moved in whole texels of the map, so shadow edges stand
// still while the camera moves and turns.

#include "engine/math/math.h"

namespace app {

struct ShadowFit {
    engine::Mat4 lightViewProj{1.0f}; // world to the map's clip space
    engine::Mat4 lookup{1.0f};        // world to the map's 0..1 texture space and depth
    float texelMetres = 0.0f;         // one texel of the map, in metres on the ground
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
};

// The fit for a camera whose view slice from `nearDepth` to `farDepth`
// metres has the corners given (world space); pure maths, for tests too.
ShadowFit fitShadow(const engine::Vec3 (&corners)[8], const engine::Vec3& lightDir, int mapSize,
                    float reachBehind);

} // namespace app
