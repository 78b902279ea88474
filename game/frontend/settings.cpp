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

using namespace engine;

namespace settings {

namespace {

// The window's size and fullscreen state share the keys the desktop program
// keeps the window's placement under.
constexpr std::string_view kMaster = "settings.volume.master";
constexpr std::string_view kEffects = "settings.volume.effects";
constexpr std::string_view kFullscreen = "settings.window.fullscreen";
constexpr std::string_view kWidth = "settings.window.width";
constexpr std::string_view kHeight = "settings.window.height";
constexpr std::string_view kRenderScale = "settings.render.scale";
constexpr std::string_view kVsync = "settings.render.vsync";
constexpr std::string_view kRumble = "settings.gamepad.rumble";
constexpr std::string_view kTextSize = "settings.text.size";
constexpr std::string_view kReducedMotion = "settings.motion.reduced";
constexpr std::string_view kColourSafe = "settings.colour.safe";
const std::string kKeyPrefix = "settings.key.";

PreferenceStore& store() {
    return Prefs::store();
}

float volume(std::string_view key, float fallback) {
    if (!store().hasKey(key)) return fallback;
    const float v = store().getFloat(key);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}
bool flag(std::string_view key, bool fallback) {
    return store().hasKey(key) ? store().getInt(key) != 0 : fallback;
}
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
    s.masterVolume = volume(kMaster, s.masterVolume);
    s.musicVolume = MusicBox::volume(); // the music box keeps its own volume
    s.effectsVolume = volume(kEffects, s.effectsVolume);
    s.fullscreen = flag(kFullscreen, s.fullscreen);
    s.windowWidth = choice(kWidth, 0, 320, 16384);
    s.windowHeight = choice(kHeight, 0, 200, 16384);
    s.renderScale = choice(kRenderScale, 0, 0, 100);
    if (std::find(renderScales().begin(), renderScales().end(), s.renderScale) ==
        renderScales().end())
        s.renderScale = 0;
    s.vsync = flag(kVsync, s.vsync);
    s.rumble = flag(kRumble, s.rumble);
    s.textSize = choice(kTextSize, 0, 0, 2);
    s.reducedMotion = flag(kReducedMotion, s.reducedMotion);
    s.colourSafe = flag(kColourSafe, s.colourSafe);
    s.ghost = besttimes::ghostOn();

    KeyBindings::resetToDefaults();
    for (const KeyAction& a : KeyBindings::actions()) {
        const std::string key = kKeyPrefix + a.id;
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
    store().setFloat(kMaster, s.masterVolume);
    MusicBox::setVolume(s.musicVolume);
    store().setFloat(kEffects, s.effectsVolume);
    store().setInt(kFullscreen, s.fullscreen ? 1 : 0);
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        store().setInt(kWidth, s.windowWidth);
        store().setInt(kHeight, s.windowHeight);
    }
    store().setInt(kRenderScale, s.renderScale);
    store().setInt(kVsync, s.vsync ? 1 : 0);
    store().setInt(kRumble, s.rumble ? 1 : 0);
    store().setInt(kTextSize, s.textSize);
    store().setInt(kReducedMotion, s.reducedMotion ? 1 : 0);
    store().setInt(kColourSafe, s.colourSafe ? 1 : 0);
    besttimes::setGhostOn(s.ghost);
    for (const KeyAction& a : KeyBindings::actions()) {
        const std::string key = kKeyPrefix + a.id;
        const KeyCode k = KeyBindings::keyFor(a.id);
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
    Application::requestDisplay({.fullscreen = s.fullscreen,
                                 .width = s.windowWidth,
                                 .height = s.windowHeight,
                                 .vsync = s.vsync,
                                 .renderScalePercent = s.renderScale});
}

GameSettings loadAndApply() {
    defineKeyActions();
    GameSettings s = load();
    apply(s);
    return s;
}

float textScaleFor(int textSize) {
    return textSize >= 2 ? 1.3f : textSize == 1 ? 1.15f : 1.0f;
}

std::string textSizeName(int textSize) {
    return textSize >= 2 ? "Largest" : textSize == 1 ? "Large" : "Normal";
}

} // namespace settings
