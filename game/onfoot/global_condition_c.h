#pragma once
// World flags shared by every mover in the game, one copy for the whole run.
// Nothing resets them: a scene load leaves them as they are.

#include <array>

class GlobalConditionC {
  public:
    static inline std::array<int, 20> eventVar{};
    // While set, every mover that reads it stands still.
    static inline bool freezeAll = false;
    // While set, the on-foot player stands still (a rider being seated).
    static inline bool freezePlayer = false;
    static inline bool interacting = false;
    static inline int playerId = 0;
};
