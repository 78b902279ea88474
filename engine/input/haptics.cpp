/*
 * Drops rumble requests that are switched off or empty, counts the rest and passes them, capped,
 * to the installed function. One function-local State holds the switch, the count and that
 * function.
 */
#include "engine/input/haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct State {
    bool enabled = true;
    int requests = 0;
    std::function<void(float, float)> device;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void Haptics::rumble(float strength, float seconds) {
    State& s = state();
    // Written as negated comparisons so that NaN is refused too.
    if (!s.enabled || !(strength > 0.0f) || !(seconds > 0.0f)) return;
    ++s.requests;
    if (s.device) s.device(std::min(strength, 1.0f), std::min(seconds, 2.0f));
}

bool Haptics::enabled() {
    return state().enabled;
}

void Haptics::setEnabled(bool on) {
    state().enabled = on;
}

void Haptics::setDevice(std::function<void(float, float)> device) {
    state().device = std::move(device);
}

int Haptics::requests() {
    return state().requests;
}

} // namespace engine
