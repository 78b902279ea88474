#pragma once
// Best times and the ghost rider, beside the race controller.
//
// `BestRun` times the player's racer from the go signal to the finish line and
// records its pose at every physics step. When the race is won it keeps the
// level's best time and best score in the preference store (only when
// beaten), shows the time, the best and "New best!" on the result screen, and
// saves the ride as the level's ghost. `GhostRider` replays the best ride of
// the level as a translucent rider, from the go signal, when the ghost setting
// is on.

#include <optional>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/race/ghost_run.h"

class BestRun : public engine::Component {
  public:
    // ---- configuration (the result screen's rows; any may be unset) ----
    engine::Ref<engine::Text> TimeText;           // "Time 1:06.05"
    engine::Ref<engine::Text> BestText;           // "Best 1:04.20"
    engine::Ref<engine::GameObject> NewBestBadge; // shown when the time is a new best

    void fixedUpdate() override;
    void update() override;

  private:
    void settle(int level);

    GhostRun recording_;
    bool settled_ = false;
    bool newBest_ = false;
    int scoreSeen_ = 0;
};

class GhostRider : public engine::Component {
  public:
    // ---- configuration ----
    engine::Ref<engine::GameObject> model; // the translucent rider, hidden while no ghost runs

    void start() override;
    void fixedUpdate() override;
    bool hasGhost() const { return run_.has_value(); }
    // Seconds of the ride replayed so far.
    float seconds() const { return seconds_; }

  private:
    void show(bool on);
    std::optional<GhostRun> run_;
    float seconds_ = 0.0f;
};
