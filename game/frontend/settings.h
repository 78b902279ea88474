#pragma once
// The player's settings: kept in the preference store under keys starting
// with "settings.", applied at once to the engine's services (the mixer's
// levels, the display request the desktop program acts on, key bindings,
// rumble, text size, reduced motion, the colour-safe palette).

#include <string>
#include <vector>

namespace settings {

struct WindowSize {
    int width, height;
};
// The window sizes offered (16:9).
const std::vector<WindowSize>& windowSizes();
// The 3D resolution choices: 0 is automatic, else a percentage.
const std::vector<int>& renderScales();

struct GameSettings {
    float masterVolume = 1.0f; // 0..1, in steps of 0.1
    float musicVolume = 0.6f;  // the music box's own volume (its default)
    float effectsVolume = 1.0f;
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0; // 0: the size the window opened at
    int renderScale = 0;                   // 0 automatic, else a percentage
    bool vsync = true;
    bool rumble = true;
    int textSize = 0; // 0 normal, 1 large, 2 largest
    bool reducedMotion = false;
    bool colourSafe = false;
    bool ghost = true; // the ghost rider of the level's best ride

    bool operator==(const GameSettings&) const = default;
};

// The riding and menu actions the player may bind (defines them in the
// engine's key bindings, at their defaults).
void defineKeyActions();

// Reads the store (absent or damaged values fall back to the defaults);
// includes the key bindings.
GameSettings load();
// Writes the store, including the key bindings.
void save(const GameSettings& s);
// Pushes everything to the engine's services.
void apply(const GameSettings& s);
// What a program does once at start: define the actions, load, apply.
GameSettings loadAndApply();

float textScaleFor(int textSize); // 1, 1.15, 1.3
std::string textSizeName(int textSize);

} // namespace settings
