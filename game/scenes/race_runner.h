#pragma once
// Rides one race headless from the level's instruction panel to its result,
// with a scripted rider, and reports what happened. The simulator, the tests
// and the benchmarks all ride through here.

#include <map>
#include <string>
#include <vector>

#include "game/mount/bot_rider.h"

namespace engine {
class Engine;
}

struct RaceRun {
    int level = 1;
    BotRider::Style rider = BotRider::Style::Bot;
    double fixedDt = 1.0 / 60.0;
    double seconds = 600.0; // game time limit
    unsigned seed = 1;
    bool pressNextLevel = false; // after the result, leave through the next-level button
    // After the result, keep the race running until every opponent is home
    // (within the time limit), so the report holds the whole finishing order.
    bool waitForEveryone = false;
};

// A racer crossing the line for the last time: "player" or the opponent's
// object name, and the game seconds since the race scene opened.
struct RaceArrival {
    std::string racer;
    double seconds = 0.0;
};

struct RaceReport {
    int level = 0;
    std::string track; // the scene the race ran in
    std::string rider;
    unsigned seed = 0;
    int jumps = 0, perfects = 0, coins = 0, boosts = 0, lap = 0;
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long frames = 0;
    std::map<std::string, std::string> texts;
    bool finished = false, passed = false;
    int place = 0, stars = 0, total = 0;
    int coinsBefore = 0, coinsAfter = 0;
    std::vector<RaceArrival> arrivals; // in crossing order, up to the result
    int kills = 0;                     // enemies the rider's attacks finished
    double bestSeconds = 0.0;          // the level's best time after the race; 0 when it has none
    bool tutorial = false;             // the tutorial showed and was pressed through
};

// The engine must have the game's scenes registered and the preference store
// installed. Leaves the engine in whatever scene the race ended in.
RaceReport rideRace(engine::Engine& engine, const RaceRun& run);

class QuestManager;

// Steps through the first race's hints as a player reads them: call once a
// frame; while a hint's next button takes presses it is pressed once the hint
// has been up kReadSeconds of real time.
class TutorialReader {
  public:
    static constexpr float kReadSeconds = 0.6f;
    void step(const QuestManager& race);
    // The last hint has been pressed away.
    bool done() const { return done_; }

  private:
    float shownSince_ = -1.0f;
    bool done_ = false;
};

// Clicks the button on the object of that name, as a pointer would: only an
// active, interactable button takes it. False when there is no such button.
bool pressButton(const std::string& objectName);
