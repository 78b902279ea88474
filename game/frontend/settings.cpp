/*
 * Turns stored preferences into a GameSettings value and back, and passes that value on to the
 * engine's services. load() starts from the struct's defaults and replaces them only with stored
 * values that pass a check; save() writes them back and apply() makes them take effect. Key
 * bindings are not part of GameSettings: they live in KeyBindings, which load() fills and save()
 * reads, so defineKeyActions() has to run before either. Music volume and the ghost switch go
 * through MusicBox and besttimes.
 */
#include "game/frontend/settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/input/haptics.h"
#include "engine/input/key_bindings.h"
#include "engine/services/application.h"
#include "engine/services/preferences.h"
#include "engine/ui/accessibility.h"
#include "game/frontend/best_times.h"
#include "game/frontend/music_box.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

namespace settings {

namespace {

PreferenceStore& store() {
    return Prefs::store();
}

// A finite value outside the range moves to the nearest end, so 1.7 becomes 1. NaN and infinity
// give the fallback instead, since clamping would let NaN through to the mixer.
float volume(std::string_view key, float fallback) {
    if (!store().hasKey(key)) return fallback;
    const float v = store().getFloat(key);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}
bool flag(std::string_view key, bool fallback) {
    return store().hasKey(key) ? store().getInt(key) != 0 : fallback;
}
// Unlike volume(), a value out of range is not moved to the nearest end: a stored text size of 5
// gives the fallback 0, not 2.
int choice(std::string_view key, int fallback, int lo, int hi) {
    if (!store().hasKey(key)) return fallback;
    const int v = store().getInt(key);
    return v >= lo && v <= hi ? v : fallback;
}

} // namespace

const std::vector<WindowSize>& windowSizes() {
    static const std::vector<WindowSize> sizes = {{1024, 576},  {1280, 720},  {1600, 900},
                                                  {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

const std::vector<int>& renderScales() {
    static const std::vector<int> scales = {0, 50, 75, 100};
    return scales;
}

// Each id is also the tail of a preference key, such as "settings.key.jump", so renaming one loses
// the binding a player stored under it. Riding and menu actions may share a default, as both left
// actions do with LeftArrow; the menu flag tells the two groups apart.
void defineKeyActions() {
    KeyBindings::define({
        {.id = "steer_left", .title = "Steer left", .gameKey = KeyCode::LeftArrow},
        {.id = "steer_right", .title = "Steer right", .gameKey = KeyCode::RightArrow},
        {.id = "jump", .title = "Jump", .gameKey = KeyCode::Space},
        {.id = "speed_up", .title = "Speed up", .gameKey = KeyCode::P},
        {.id = "ease_off", .title = "Ease off", .gameKey = KeyCode::E},
        {.id = "camera", .title = "Change view", .gameKey = KeyCode::C},
        {.id = "minimap", .title = "Minimap", .gameKey = KeyCode::M},
        {.id = "menu_up", .title = "Menu up", .gameKey = KeyCode::UpArrow, .menu = true},
        {.id = "menu_down", .title = "Menu down", .gameKey = KeyCode::DownArrow, .menu = true},
        {.id = "menu_left", .title = "Menu left", .gameKey = KeyCode::LeftArrow, .menu = true},
        {.id = "menu_right", .title = "Menu right", .gameKey = KeyCode::RightArrow, .menu = true},
        {.id = "menu_press", .title = "Press", .gameKey = KeyCode::Return, .menu = true},
        {.id = "menu_back", .title = "Back and pause", .gameKey = KeyCode::Escape, .menu = true},
    });
}

GameSettings load() {
    GameSettings s;
    s.masterVolume = volume(prefs::settingsMasterVolume, s.masterVolume);
    s.musicVolume = MusicBox::volume(); // the music box keeps its own volume
    s.effectsVolume = volume(prefs::settingsEffectsVolume, s.effectsVolume);
    s.fullscreen = flag(prefs::settingsFullscreen, s.fullscreen);
    // The fallback 0 lies outside the accepted range, so it can only mean that no usable width is
    // stored.
    s.windowWidth = choice(prefs::settingsWindowWidth, 0, 320, 16384);
    s.windowHeight = choice(prefs::settingsWindowHeight, 0, 200, 16384);
    s.renderScale = choice(prefs::settingsRenderScale, 0, 0, 100);
    // The range check alone lets through percentages that are not offered: a stored 60 passes it,
    // is not found in the list and becomes 0, automatic.
    if (std::find(renderScales().begin(), renderScales().end(), s.renderScale) ==
        renderScales().end())
        s.renderScale = 0;
    s.vsync = flag(prefs::settingsVsync, s.vsync);
    s.rumble = flag(prefs::settingsRumble, s.rumble);
    s.textSize = choice(prefs::settingsTextSize, 0, 0, 2);
    s.reducedMotion = flag(prefs::settingsReducedMotion, s.reducedMotion);
    s.colourSafe = flag(prefs::settingsColourSafe, s.colourSafe);
    s.ghost = besttimes::ghostOn();

    // Start from the defaults, so an action with no stored key does not keep a binding from before
    // this load.
    KeyBindings::resetToDefaults();
    for (const KeyAction& a : KeyBindings::actions()) {
        const std::string key = std::string(prefs::settingsKeyPrefix) + a.id;
        if (!store().hasKey(key)) continue;
        // A stored binding that clashes (a damaged or hand-edited store) is dropped,
        // and so is a number outside the key codes, which would otherwise wrap
        // round onto some other key or onto none at all.
        const int code = store().getInt(key);
        if (code <= 0 || code >= kKeyCodeLimit) continue;
        KeyBindings::bind(a.id, static_cast<KeyCode>(code));
    }
    return s;
}

void save(const GameSettings& s) {
    store().setFloat(prefs::settingsMasterVolume, s.masterVolume);
    MusicBox::setVolume(s.musicVolume);
    store().setFloat(prefs::settingsEffectsVolume, s.effectsVolume);
    store().setInt(prefs::settingsFullscreen, s.fullscreen ? 1 : 0);
    // A size of 0 means none was chosen, so whatever size the store already holds is left there.
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        store().setInt(prefs::settingsWindowWidth, s.windowWidth);
        store().setInt(prefs::settingsWindowHeight, s.windowHeight);
    }
    store().setInt(prefs::settingsRenderScale, s.renderScale);
    store().setInt(prefs::settingsVsync, s.vsync ? 1 : 0);
    store().setInt(prefs::settingsRumble, s.rumble ? 1 : 0);
    store().setInt(prefs::settingsTextSize, s.textSize);
    store().setInt(prefs::settingsReducedMotion, s.reducedMotion ? 1 : 0);
    store().setInt(prefs::settingsColourSafe, s.colourSafe ? 1 : 0);
    besttimes::setGhostOn(s.ghost);
    for (const KeyAction& a : KeyBindings::actions()) {
        const std::string key = std::string(prefs::settingsKeyPrefix) + a.id;
        const KeyCode k = KeyBindings::keyFor(a.id);
        // Only keys that differ from the default are stored. Deleting the entry matters after a
        // reset: a leftover one would bring the old binding back at the next load().
        if (k == a.gameKey)
            store().deleteKey(key);
        else
            store().setInt(key, static_cast<int>(k));
    }
}

void apply(const GameSettings& s) {
    AudioListener::setLevel(s.masterVolume);
    // The music's volume is the music box's own (on its source); the bus stays open.
    AudioListener::setBusLevel(AudioBus::Music, 1.0f);
    MusicBox::setVolume(s.musicVolume);
    AudioListener::setBusLevel(AudioBus::Effects, s.effectsVolume);
    Haptics::setEnabled(s.rumble);
    Accessibility::setTextScale(textScaleFor(s.textSize));
    Accessibility::setReducedMotion(s.reducedMotion);
    Accessibility::setColourSafe(s.colourSafe);
    // A width and height of 0 are passed on as they are, standing for the size the window opened
    // at.
    Application::requestDisplay({.fullscreen = s.fullscreen,
                                 .width = s.windowWidth,
                                 .height = s.windowHeight,
                                 .vsync = s.vsync,
                                 .renderScalePercent = s.renderScale});
}

// The order matters: load() walks the defined actions to find stored keys, and apply() needs the
// values load() returns.
GameSettings loadAndApply() {
    defineKeyActions();
    GameSettings s = load();
    apply(s);
    return s;
}

// Sizes beyond the three steps are accepted: above 2 gives 1.3 and below 0 gives 1. textSizeName()
// splits the numbers the same way, so label and scale agree.
float textScaleFor(int textSize) {
    return textSize >= 2 ? 1.3f : textSize == 1 ? 1.15f : 1.0f;
}

std::string textSizeName(int textSize) {
    return textSize >= 2 ? "Largest" : textSize == 1 ? "Large" : "Normal";
}

} // namespace settings
