#pragma once
// The enemies' looks, made in code: a boar that trots on four legs (pivots
// "Leg0".."Leg3", as MountGait swings them) and a wasp with beating wings
// ("WingL", "WingR"). Both face +z with their feet (or, for the wasp, its
// hovering middle) at the origin.

#include "game/content/models.h"

namespace content {

GameObject& boarModel(GameObject& parent);
GameObject& waspModel(GameObject& parent);

} // namespace content
