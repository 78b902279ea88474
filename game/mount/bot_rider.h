#pragma once
// A scripted rider for the simulator, the tests and the window's autoplay.
// It feeds the virtual input as a player would: steering along the course,
// jumping the obstacles and galloping (key P) on straights.
//
//   bot    rides well: jumps at the right moment, takes coins, uses stamina
//   late   rides the same line but jumps too late, knocking the rods
//   idle   presses nothing

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"

class MountControllerC;
class Track;

class BotRider : public engine::Component {
  public:
    enum class Style { Bot, Late, Idle };

    BotRider(const Track& track, Style style);
    static Style parse(const std::string& name, bool* ok = nullptr);
    static const char* name(Style style);

    // Seconds of lead before the rods at which a good jump leaves the ground.
    float jumpLead = 0.42f;
    float lookAhead = 9.0f;

    void update() override;
    void onDisable() override;

  private:
    struct Spot {
        float at;
        engine::Ref<engine::GameObject> object;
    };
    void survey();
    // Taps the nearest targetable enemy ahead while attacks are left.
    void tapEnemies(MountControllerC& mount);
    static constexpr int kTapFinger = 7;
    static constexpr float kTapReach = 45.0f; // metres
    bool tapping_ = false;
    engine::Vec2 tapAt_{0.0f};
    // The enemies, looked up a few times a second rather than every frame:
    // finding them by tag reads every object of the scene.
    static constexpr float kEnemyLookup = 0.25f; // seconds
    std::vector<engine::Ref<engine::GameObject>> enemies_;
    float enemiesAge_ = kEnemyLookup;
    float ahead(float from, float to) const;
    void press(std::string_view axis, float value);

    const Track& track_;
    Style style_;
    engine::InputSource source_;
    bool surveyed_ = false;
    std::vector<Spot> obstacles_, coins_;
    float jumpedAt_ = -1000.0f;
    bool galloping_ = false;
    float lastAt_ = -1.0f; // metres along the loop last frame
    bool jumpHeld_ = false;
};
