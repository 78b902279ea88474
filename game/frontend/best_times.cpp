/*
 * Keeps per-level records in the preference store and replaces one only when a new result beats
 * it. The offer functions read the stored best through bestTime() and bestScore(), so a time that
 * bestTime() rejects as damaged gives way to the next valid one.
 */
#include "game/frontend/best_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using engine::Prefs;

namespace besttimes {

std::optional<float> bestTime(int level) {
    const std::string key = prefs::bestTimeKey(level);
    if (!Prefs::store().hasKey(key)) return std::nullopt;
    const float t = Prefs::getFloat(key);
    if (!(t > 0.0f) || !std::isfinite(t)) return std::nullopt; // a damaged entry counts as none
    return t;
}

int bestScore(int level) {
    return Prefs::getInt(prefs::bestScoreKey(level));
}

bool offerTime(int level, float seconds) {
    // Written as a negated comparison so that NaN is turned away too, along with zero and negative
    // times.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return false;
    const auto best = bestTime(level);
    if (best && seconds >= *best) return false;
    Prefs::setFloat(prefs::bestTimeKey(level), seconds);
    return true;
}

bool offerScore(int level, int score) {
    if (score <= bestScore(level)) return false;
    Prefs::setInt(prefs::bestScoreKey(level), score);
    return true;
}

bool ghostOn() {
    return !Prefs::store().hasKey(prefs::settingsGhost) || Prefs::getInt(prefs::settingsGhost) != 0;
}

void setGhostOn(bool on) {
    Prefs::setInt(prefs::settingsGhost, on ? 1 : 0);
}

std::string format(float seconds) {
    // Rounding comes before splitting, so a carry reaches the minutes: 59.996 becomes 6000
    // hundredths and prints as 1:00.00, not 0:60.00.
    const long hundredths = std::lround(std::max(seconds, 0.0f) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

} // namespace besttimes
