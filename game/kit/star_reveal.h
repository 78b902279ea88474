#pragma once
// The result screen's star row: told how many stars were won, it shows them
// one after another, each with a little pop.

#include <vector>

#include "engine/core/engine.h"

class StarReveal : public engine::Component {
  public:
    static inline engine::Ref<StarReveal> instance;

    std::vector<engine::Ref<engine::GameObject>> stars; // star images, left to right
    float interval = 0.4f;                              // seconds between stars (game time)
    float pop = 1.35f;                                  // scale at the moment a star appears

    void awake() override;
    void onDestroy() override;
    void update() override;
    // Hides all stars, then reveals the first `count` of them in turn.
    void setStars(int count);

  private:
    engine::Sequence reveal();
    int count_ = 0;
    engine::SequenceHandle running_;
};
