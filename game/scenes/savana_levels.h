#pragma once
// The Savana level table and the mounts' motor tuning.

#include <vector>

#include "engine/core/engine.h"
#include "game/race/quest_manager.h"

namespace engine {
class CharacterMotor;
}

namespace savana {

// Levels 1..8: laps, goals, which mount, obstacle groups, opponents and their pace.
std::vector<RaceLevels> levelTable(const std::vector<engine::GameObject*>& obstacleGroups,
                                   const std::vector<engine::GameObject*>& opponents,
                                   engine::GameObject& finishLine);

// Gravity and jump height tuned to the rods: a jump started at the right
// moment clears them at cruising and at top speed.
void tuneMotor(engine::CharacterMotor& motor);

} // namespace savana
