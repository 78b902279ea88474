#pragma once
// --autoplay: the bot rider rides every race the game opens. It takes the
// instruction panel's control choice and start button as a player would and
// then rides through the same virtual input; on the way out of a race it
// answers the rating prompt with "later". On the first race it reads the
// tutorial's hints and presses them through.

#include "game/scenes/race_runner.h"

#include <optional>

namespace app {

class Autoplay {
  public:
    // Once a frame, before the engine runs it.
    void beforeFrame();

  private:
    const void* scene_ = nullptr;            // the race scene the rider was put in
    int framesInRace_ = 0;                   // frames since the rider was put in
    std::optional<TutorialReader> tutorial_; // the tutorial's reader in this race
};

} // namespace app
