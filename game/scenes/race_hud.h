#pragma once
// Two helpers of the race screen that read the race as it runs:
//
// RacePlace shows the player's place among the racers during the race
// ("2nd of 5") and, once the player has crossed the line, the place they
// finished in on the result. During the race a racer is ahead when it has
// fewer laps to go, or the same and is further along the course (measured
// along the opponents' waypoint loop). The finishing place is the one the
// race end judged (the finishing order at the player's crossing).
//
// StuckHint shows a hint when the player's mount has moved less than
// kMinMove metres in kSeconds of racing: at rods in front of it the key that
// jumps ("Press Space to jump"), otherwise the keys that steer back onto the
// course; the keys the player has bound them to, if they changed them.

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace scenes {

// "1st", "2nd", "3rd", "4th", "11th", "21st", ...
std::string ordinal(int n);

class RacePlace : public engine::Component {
  public:
    engine::Ref<engine::Text> live;   // on the counters
    engine::Ref<engine::Text> result; // on the result's rows

    // The player's place now (1 = leading) and the number of racers; 0 when
    // no race runs.
    int place() const { return place_; }
    int racers() const { return racers_; }
    bool finished() const { return finished_; }

    void update() override;

  private:
    int place_ = 0, racers_ = 0;
    bool finished_ = false;
    struct Loop;
    std::shared_ptr<const Loop> loop_; // the opponents' waypoints, measured
    const void* loopOf_ = nullptr;     // the opponent they were read from
    float loopStart_ = 0.0f;           // the finish line's distance along the loop
};

class StuckHint : public engine::Component {
  public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> text;
    static constexpr float kSeconds = 3.0f;
    static constexpr float kMinMove = 1.0f;
    static constexpr float kRodDistance = 6.0f; // metres ahead that count as "at the rods"
    static std::string jumpHint();
    static std::string steerHint();

    void update() override;

  private:
    engine::Vec3 anchor_{0.0f};
    float since_ = 0.0f;
    bool tracking_ = false;
};

} // namespace scenes
