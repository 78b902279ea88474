#pragma once
// The enemies as object templates: a boar (tagged "Enemy") that trots and
// bites, and a wasp (tagged "insect") that hovers and stings, whose hit
// volume ("Enemy") is a capsule collider left off until a spawner switches
// it on. Both carry the kit's character status and enemy mind, an AI target
// marker ("AITarget"), and fall over when they die.

#include "engine/core/engine.h"

namespace scenes {

engine::ObjectTemplate boarTemplate();
engine::ObjectTemplate waspTemplate();

} // namespace scenes
