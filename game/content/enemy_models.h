#pragma once
// The enemies' looks: the skinned creatures of creatures.h, dressed to
// fight. The boar is the wild boar's surface, darker and red-eyed, a third
// larger (MountGait trots and runs it); the wasp is the wasp creature in
// its yellow and black (WingBeat beats its wings). Both face +z with their
// feet (or, for the wasp, its hovering middle) at the origin, and return
// the "Model" object that carries their SkeletalAnimation.

#include "engine/core/engine.h"

namespace content {

engine::GameObject& boarModel(engine::GameObject& parent);
engine::GameObject& waspModel(engine::GameObject& parent);

} // namespace content
