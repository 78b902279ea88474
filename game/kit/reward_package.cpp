/*
 * Decides when daily and timed rewards are due from moments kept in Prefs, and refreshes the tiles
 * every frame. Everything reads time through rewards::Clock, so a test clock moves both kinds
 * together. The daily calendar compares whole local days and stores the last day and its place in
 * the row; a timed slot stores the second of its last claim. Nothing is cached between calls, so a
 * stored change shows at the next update.
 */
#include "game/kit/reward_package.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "engine/services/preferences.h"

using namespace engine;

namespace rewards {

namespace {
// An empty function stands for the system clock.
std::function<std::int64_t()>& testClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}
} // namespace

std::int64_t Clock::now() {
    if (testClock()) return testClock()();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Clock::set(std::function<std::int64_t()> clock) {
    testClock() = std::move(clock);
}

int Clock::localDay(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // If the local date cannot be had, the UTC day is used.
    if (!localtime_r(&t, &local)) return static_cast<int>(seconds / 86400);
    using namespace std::chrono;
    // Counting from the calendar date rather than dividing seconds keeps neighbouring local days
    // exactly one apart, even when a clock change makes a day 23 or 25 hours long.
    const year_month_day date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                              day{unsigned(local.tm_mday)}};
    return static_cast<int>(sys_days{date}.time_since_epoch().count());
}

std::string formatWait(std::int64_t seconds) {
    if (seconds <= 0) return {};
    // 3909 seconds gives 1, 65 % 60 = 5 and 9, shown as "1:05:09".
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char buf[48];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h),
                      static_cast<long long>(m), static_cast<long long>(s));
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m),
                      static_cast<long long>(s));
    return buf;
}

} // namespace rewards

// ---- daily ------------------------------------------------------------------------

int DailyRewards::dueDay() const {
    const int today = rewards::Clock::localDay(rewards::Clock::now());
    const int last = Prefs::getInt(dayKey);
    const int index = Prefs::getInt(indexKey);
    if (last > 0 && today <= last) return 0; // taken today, or the clock went back
    // After day 3 comes 3 % 7 + 1 = 4; after day 7, 7 % 7 + 1 = 1. A stored index out of range
    // falls through to day 1.
    if (last > 0 && today == last + 1 && index >= 1 && index <= kDays) return index % kDays + 1;
    return 1;
}

// On the day of the seventh claim this still gives 7, so all the marks show; the next day it gives
// 0 and they clear.
int DailyRewards::collectedInRow() const {
    const int today = rewards::Clock::localDay(rewards::Clock::now());
    const int last = Prefs::getInt(dayKey);
    const int index = Prefs::getInt(indexKey);
    if (last <= 0 || index < 1 || index > kDays) return 0;
    if (today <= last) return index;
    // Yesterday's claim keeps the row going, unless it finished the calendar.
    if (today == last + 1 && index < kDays) return index;
    return 0;
}

const rewards::Reward* DailyRewards::reward(int day) const {
    if (day < 1 || day > static_cast<int>(days.size())) return nullptr;
    return &days[static_cast<std::size_t>(day - 1)];
}

void DailyRewards::collect(int day) {
    // Day 0 must be refused by itself, because dueDay() also returns 0 when nothing is due and the
    // two would match.
    if (day < 1 || day != dueDay()) return;
    // Recorded before the game pays, so nothing the claim does can pay twice.
    Prefs::setInt(dayKey, rewards::Clock::localDay(rewards::Clock::now()));
    Prefs::setInt(indexKey, day);
    onClaim.invoke(day);
}

void DailyRewards::update() {
    const int due = dueDay();
    const int done = collectedInRow();
    // When nothing is due, due is 0, which matches no tile, so every button is disabled.
    for (int d = 1; d <= static_cast<int>(dayButtons.size()); ++d)
        if (Button* b = dayButtons[static_cast<std::size_t>(d - 1)].get())
            b->setInteractable(d == due);
    for (int d = 1; d <= static_cast<int>(claimedMarks.size()); ++d)
        if (GameObject* m = claimedMarks[static_cast<std::size_t>(d - 1)].get())
            m->setActive(d <= done);
    if (Text* t = status.get())
        t->setText(due > 0 ? "Day " + std::to_string(due) + " is ready!"
                           : "Come back tomorrow for the next day.");
}

// ---- timed ------------------------------------------------------------------------

namespace {
// The stored moment of the last claim; nullopt-like -1 for never (or unreadable).
std::int64_t lastClaim(const std::string& key) {
    const std::string s = Prefs::getString(key);
    std::int64_t v = -1;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be a number: "12x" or an empty string counts as never claimed, which
    // makes the slot due.
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return -1;
    return v;
}
} // namespace

const TimedRewards::Slot* TimedRewards::slotAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    return &slots[static_cast<std::size_t>(slot)];
}

std::int64_t TimedRewards::remaining(int slot) const {
    const Slot* s = slotAt(slot);
    if (!s) return 0;
    const std::int64_t last = lastClaim(s->key);
    if (last < 0) return 0;
    const std::int64_t now = rewards::Clock::now();
    // Measured from the last claim, so a clock put back waits the longer. A
    // moment set by hand near the end of time waits for ever, never wraps.
    const std::int64_t interval = std::max<std::int64_t>(s->intervalSeconds, 0);
    // Claimed at 1000 with an interval of 3600, the slot is due at 4600: at 2000 the wait is 2600,
    // and with the clock put back to 500 it is 4100.
    const std::int64_t due = last > INT64_MAX - interval ? INT64_MAX : last + interval;
    return due > now ? due - now : 0;
}

bool TimedRewards::ready(int slot) const {
    // remaining() gives 0 for an unknown slot too, so the slot's existence is checked first.
    return slotAt(slot) && remaining(slot) == 0;
}

const rewards::Reward* TimedRewards::reward(int slot) const {
    const Slot* s = slotAt(slot);
    return s ? &s->reward : nullptr;
}

void TimedRewards::claim(int slot) {
    if (const Slot* s = slotAt(slot))
        Prefs::setString(s->key, std::to_string(rewards::Clock::now()));
}

// Unlike the daily collect, this records nothing: the slot stays ready until claim(slot) is
// called.
void TimedRewards::collect(int slot) {
    if (!ready(slot)) return;
    onClaim.invoke(slot);
}

void TimedRewards::update() {
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const Slot& s = slots[static_cast<std::size_t>(i)];
        const std::int64_t wait = remaining(i);
        if (Button* b = s.button.get()) b->setInteractable(wait == 0);
        if (Text* t = s.timer.get()) t->setText(wait == 0 ? "Ready!" : rewards::formatWait(wait));
    }
}
