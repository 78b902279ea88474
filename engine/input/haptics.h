#pragma once
// Gamepad rumble. The game asks for a rumble on knocks and landings; the
// desktop program installs the device that plays it (SDL's rumble) and the
// player's setting can switch it off. Headless, requests are only counted.

#include <functional>

namespace engine {

class Haptics {
  public:
    // strength 0..1 (clamped), for `seconds` of real time.
    static void rumble(float strength, float seconds);
    static bool enabled();
    static void setEnabled(bool on);
    // Who plays the rumble; empty to play none.
    static void setDevice(std::function<void(float strength, float seconds)> device);
    // Requests made while enabled, for tests and logs.
    static int requests();
};

} // namespace engine
