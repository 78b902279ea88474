#pragma once
// The listener's master volume: every voice is heard at its source's
// volume times this. Process-wide, like the one pair of ears it stands for.

namespace engine {

class AudioListener {
  public:
    // 0..1, 1 at start.
    static float volume();
    // Clamped to 0..1; a value that is not a number is ignored.
    static void setVolume(float volume);
};

} // namespace engine
