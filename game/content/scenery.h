#pragma once
// The world beyond a course, made in code: ground out to the horizon, rings of
// distant hills with tree lines at their feet, and the start gates. A track
// builder calls these with its own look; the menus use them too, so no scene
// ends in a grey plane or a flat wall.

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/color.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

struct HorizonLook {
    Vec3 centre{0.0f};          // middle of the course (metres, on the ground)
    float innerRadius = 450.0f; // where the course's own ground ends
    float hillsRadius = 900.0f; // foot of the nearer ring of hills
    float hillHeight = 45.0f;   // their tallest crests (metres)
    Color ground{0.58f, 0.64f, 0.28f, 1.0f};
    Color hills{0.46f, 0.55f, 0.26f, 1.0f};
    Color farHills{0.50f, 0.58f, 0.66f, 1.0f}; // bluer: further into the haze
    Color trees{0.22f, 0.34f, 0.14f, 1.0f};
    float treeDensity = 1.0f; // trees per 10 metres of ring, about
    unsigned seed = 1u;       // another seed, another skyline
};

// Everything below under one object named "Horizon": the ground from
// innerRadius out to the hills (a little below the course's ground, so the
// two never fight), two rings of hills and a tree line. Needs a camera far
// plane of at least kHorizonFarPlane from anywhere on the course.
GameObject& horizonScenery(const HorizonLook& look);
inline constexpr float kHorizonFarPlane = 2600.0f;

// A starting gate across `width` metres with one stall per lane (lane centres
// across the gate, in metres from its middle): a framed header with the
// stall posts, padded partitions and a pair of barred doors per stall. The
// doors are hinged at their own origins; they are returned, left then right
// per stall, for the opener to swing.
std::vector<GameObject*> startGateModel(GameObject& gates, float width,
                                        const std::vector<float>& lanes);

// A stable block seen from its yard: a long building with a pitched roof and
// four stalls with their top doors open, white trim, hay bales and a water
// trough in front. Placed at `at` facing `yawDegrees` (0: its front looks
// along -z), under `parent`.
GameObject& stableFront(GameObject& parent, const Vec3& at, float yawDegrees);

// A round paddock's rail fence: posts every few metres on a circle and two
// rails between them, leaving a gateway of `gapDegrees` centred on `gapAt`
// (degrees round from +z towards +x).
GameObject& paddockFence(GameObject& parent, const Vec3& centre, float radius, float gapAt,
                         float gapDegrees);

// A broad-leaved tree: a trunk and a round crown, `height` metres tall.
GameObject& roundTree(GameObject& parent, const Vec3& at, float height);

} // namespace content
