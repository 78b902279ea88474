#pragma once
// Where the sun's shadow map lies: a sphere round the slice of the camera's
// view near enough for shadows to matter (the same size however the camera
// turns), its centre moved in whole texels of the map, so shadow edges stand
// still while the camera moves and turns.
//
// The map itself may reach further than that sphere (`widenShadow`), so it can
// stay where it is while the camera moves about inside it: what stands still
// is then drawn into it once, not every frame.

#include "engine/math/math.h"

namespace app {

struct ShadowFit {
    engine::Mat4 lightViewProj{1.0f}; // world to the map's clip space
    engine::Mat4 lookup{1.0f};        // world to the map's 0..1 texture space and depth
    float texelMetres = 0.0f;         // one texel of the map, in metres on the ground
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;           // half the map's side, metres
    engine::Vec3 lightSpace{0.0f}; // the centre along the sun's right, up and forward axes
    engine::Vec3 lightDir{0.0f, -1.0f, 0.0f};
    // The part of the map that shows, in its 0..1 space: centre and half side.
    // Beyond it (and fading out towards its edge) nothing is shadowed.
    engine::Vec2 windowCentre{0.5f};
    float windowHalf = 0.5f;
};

// The fit for a view slice with the eight corners given (world space), lit
// along `lightDir`, in a map of `mapSize` texels a side whose depth range
// starts `reachBehind` metres further towards the sun, for casters outside
// the view; pure maths, for tests too.
ShadowFit fitShadow(const engine::Vec3 (&corners)[8], const engine::Vec3& lightDir, int mapSize,
                    float reachBehind);

// A map round the same centre `cover` times as wide, of `mapSize` texels a side
// (the same texel size when mapSize is cover times the fit's own), whose
// window is `fit`.
ShadowFit widenShadow(const ShadowFit& fit, float cover, int mapSize, float reachBehind);

// Whether the map `outer` holds the whole of `inner` (sideways and in depth),
// for the same sun and texel size; `outer`'s window is then moved onto `inner`.
bool holdsShadow(ShadowFit& outer, const ShadowFit& inner);

} // namespace app
