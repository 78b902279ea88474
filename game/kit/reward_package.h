#pragma once
// The reward package: a calendar of seven daily rewards and timed rewards
// with timers of their own, kept in the preference store on the system
// clock, with the screens' tiles kept up to date. When the player collects a
// reward that is due, the package hands it to the game's claim operation
// (onClaim); what a reward pays is the game's business.
//
// Daily: day n is due once per calendar day, in order; after day 7 the
// calendar starts again, and so does it after a missed day. Timed: a slot is
// due once its interval has passed since its last claim (at once the first
// time). A clock that moves backwards pays nothing until it has caught up
// with the last claim again, so winding it back never pays twice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace rewards {

struct Reward {
    std::string unit; // a currency name, for example; may be empty
    int amount = 0;
    std::string picture; // sprite name
};

// Seconds since 1970 by the system clock, unless a test set its own.
class Clock {
  public:
    static std::int64_t now();
    // nullptr puts the system clock back.
    static void set(std::function<std::int64_t()> clock);
    // The local calendar day of a moment, as days since 1970-01-01.
    static int localDay(std::int64_t seconds);
};

// "1:05:09" or "4:59" for a wait; "" for none.
std::string formatWait(std::int64_t seconds);

} // namespace rewards

class DailyRewards : public engine::Component {
  public:
    static constexpr int kDays = 7;

    std::vector<rewards::Reward> days = std::vector<rewards::Reward>(kDays);
    // Where the calendar keeps its place (set by the scene).
    std::string dayKey, indexKey;
    // One tile per day: its button, and a mark shown on days already claimed.
    std::vector<engine::Ref<engine::Button>> dayButtons;
    std::vector<engine::Ref<engine::GameObject>> claimedMarks;
    engine::Ref<engine::Text> status;
    // The game's daily claim, with the day number (1 to 7).
    engine::UiEvent<int> onClaim;

    // The day that can be collected now (1 to 7), or 0 when today's is taken.
    int dueDay() const;
    // Days of the running calendar already collected (0 to 7).
    int collectedInRow() const;
    const rewards::Reward* reward(int day) const;
    // The tile's operation: records the claim and hands the day to onClaim,
    // but only for the day that is due.
    void collect(int day);

    void update() override;
};

class TimedRewards : public engine::Component {
  public:
    struct Slot {
        rewards::Reward reward;
        std::int64_t intervalSeconds = 3600;
        std::string key; // where the last claim is kept (set by the scene)
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> timer;
    };
    std::vector<Slot> slots;
    // The game's timed claim, with the slot index (from 0).
    engine::UiEvent<int> onClaim;

    bool ready(int slot) const;
    // Seconds until the slot is due; 0 when it is.
    std::int64_t remaining(int slot) const;
    const rewards::Reward* reward(int slot) const;
    // Marks the slot claimed now and starts its timer again.
    void claim(int slot);
    // The slot button's operation: hands a due slot to onClaim.
    void collect(int slot);

    void update() override;

  private:
    const Slot* slotAt(int slot) const;
};
