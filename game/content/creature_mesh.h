#pragma once
// Creatures as one smooth surface: a shape is a skeleton with rounded parts
// hung on its bones (tapered capsules and ellipsoids, each blended into what
// came before), the parts' distance field is meshed by surface nets, and
// every vertex is skinned to the bones of the parts near it. Regions are
// painted by tint slot, so one surface wears coat, mane and hooves.
// meshoptimizer makes the coarser levels of detail.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace content {

// One rounded piece of a creature, in the local space of its bones (metres).
struct ShapePart {
    enum class Kind { Cone, Ellipsoid };
    Kind kind = Kind::Cone;
    int bone = 0;                  // the ellipsoid's bone, or the bone of the cone's first end
    int boneB = -1;                // the bone of the cone's second end (-1: the same bone)
    engine::Vec3 a{0.0f}, b{0.0f}; // cone ends; a is the ellipsoid's centre
    float ra = 0.1f, rb = 0.1f;    // cone radii at a and b
    engine::Vec3 radii{0.1f};      // ellipsoid
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // ellipsoid, in its bone's space
    float blend = 0.05f;                           // smooth-union radius with the parts before it
    int tint = 0;
};

// A region painted with a tint slot (an ellipsoid in a bone's space); later
// paints win over earlier ones and over the parts' own slots.
struct Paint {
    int bone = 0;
    engine::Vec3 centre{0.0f};
    engine::Vec3 radii{0.1f};
    int tint = 0;
    // When not zero, a direction in the model's space as built (the rest
    // pose unless the surface is built in another): the centre is first moved
    // along it to the surface, then sunk by `sink` of the radii back in, so
    // a spot such as an eye shows the same whatever the breadth of what
    // carries it.
    engine::Vec3 ontoSurface{0.0f};
    float sink = 0.6f;
};

struct ShapeDef {
    std::string name;
    engine::Skeleton skeleton; // its bind pose is the rest pose the parts are placed in
    std::vector<ShapePart> parts;
    std::vector<Paint> paints;
    float cell = 0.025f;   // grid spacing of the mesher, metres
    bool flatSoles = true; // cut at y = 0 (in the rest pose), so feet stand flat
    float uvRepeat = 2.0f; // pattern repeats around a limb or the body
    int patternAxis = 1;   // the model axis v runs along (1: up, 2: forwards)
    // How far a coarser level's surface may stray from the full one, in
    // pixels of the usual view, before that level is drawn. A surface whose
    // pattern is seen up close takes less: simplifying bends its pattern.
    float lodPixels = 0.75f;
};

struct CreatureMesh {
    engine::Skeleton skeleton;          // bind pose = the pose the mesh was built in
    std::shared_ptr<engine::Mesh> mesh; // level 0
    std::vector<engine::SkinnedMeshRenderer::Lod> lods;
    // What the mesher found, for tests and the log.
    int components = 0; // connected pieces of the surface
    int openEdges = 0;  // edges without a partner (0 for a closed surface)
    double milliseconds = 0.0;
};

// Builds the surface with the skeleton in `pose` (the def's rest pose when
// null). Safe to call from several threads at once; it logs nothing.
// UVs are laid out in `uvPose` (the rest pose when null), so a
// pattern sits the same on a crouching rider as on a standing one.
CreatureMesh buildCreature(const ShapeDef& def, const engine::Pose* pose = nullptr,
                           const engine::Pose* uvPose = nullptr);

// Connected pieces and unpartnered edges of any triangle mesh.
struct SurfaceCheck {
    int components = 0;
    int openEdges = 0;
};
SurfaceCheck checkSurface(const engine::Mesh& mesh);

} // namespace content
