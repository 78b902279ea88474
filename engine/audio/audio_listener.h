#pragma once
// The listener: how loud everything is heard. Process-wide, like the one pair
// of ears it stands for. A voice is heard at its source's volume times
// gainFor(its bus): the game's sound switch (volume, 0 or 1 in the menus)
// times the player's overall level times the level of the source's bus.

namespace engine {

// Which of the player's volume settings a source follows.
enum class AudioBus { Effects, Music };

class AudioListener {
  public:
    // The game's own sound switch: 0..1, 1 at start.
    static float volume();
    // Clamped to 0..1; a value that is not a number is ignored.
    static void setVolume(float volume);

    // The player's settings, each 0..1 and 1 at start; clamped and NaN ignored
    // like the volume.
    static float level();
    static void setLevel(float level);
    static float busLevel(AudioBus bus);
    static void setBusLevel(AudioBus bus, float level);

    static float gainFor(AudioBus bus);
};

} // namespace engine
