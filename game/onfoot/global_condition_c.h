#pragma once
// World flags shared by every mover in the game, one copy for the whole run,
// and a component that watches one of the event counters.
//
// The flags: nothing resets them, so a scene load leaves them as they are.
//
// The component: once eventVar[eventId] reaches `conditionValue` it spawns
// `targetObject` (as a template, at its own place), enables it, deletes it,
// or only messages it (`sendMsgTo`, when not empty, goes to the target in
// every case but Delete; no receiver needed), then normally removes its own
// object. It checks once before the first frame (`checkFromStart`) and/or
// every frame (`keepUpdate`).

#include <array>
#include <string>

#include "engine/core/engine.h"

enum class EvAction { Spawn = 0, Enable = 1, Delete = 2, None = 3 };

class GlobalConditionC : public engine::Component {
  public:
    // ---- the world flags ----
    static inline std::array<int, 20> eventVar{};
    // While set, every mover that reads it stands still.
    static inline bool freezeAll = false;
    // While set, the on-foot player stands still (a rider being seated).
    static inline bool freezePlayer = false;
    static inline bool interacting = false;
    static inline int playerId = 0;

    // ---- the condition ----
    int eventId = 1; // 0 to 19
    int conditionValue = 1;
    // A scene object for Enable, Delete and None; a template for Spawn.
    engine::Ref<engine::GameObject> targetObject;
    engine::ObjectTemplate targetTemplate;
    EvAction eventAction = EvAction::Spawn;
    std::string sendMsgTo;
    bool keepUpdate = false;
    bool checkFromStart = true;
    bool destroyWhenPass = true;

    void start() override;
    void update() override;
    // Runs the action when the condition holds; true when it did.
    bool check();
};
