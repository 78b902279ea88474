/*
 * Builds the settings panel once and leaves it hidden: a full-screen shade, a frame, four tabs and
 * four pages. Each row hands SettingsMenu a pair of functions, one that words the value and one
 * that changes it, and its buttons send back the row's index in menu.rows. Key rows work the same
 * way through menu.keyRows. Since everything is tied together by index, the order in which tabs,
 * pages and rows are added has to match.
 */
#include "game/scenes/settings_screen.h"

#include <cmath>
#include <string>

#include "engine/input/key_bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_group.h"
#include "game/content/ui_kit.h"
#include "game/frontend/settings_menu.h"

using namespace engine;
using namespace uikit;
using settings::GameSettings;

namespace scenes {

namespace {

constexpr float kRowHeight = 56.0f;
// Slot n of a page lies at -150 - 56n, so slot 3 is at -318.
constexpr float kFirstRow = -150.0f; // from the panel's top

// Rounds before converting, so a product a hair under 70 still reads 70 %, not 69 %.
std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %";
}
std::string onOff(bool on) {
    return on ? "On" : "Off";
}
// Snaps to whole tenths, so repeated steps gather no float error: 0.34 stepped up gives 0.44, then
// 0.4. It stops at 0 and 1 rather than wrapping round.
float stepVolume(float v, int step) {
    return std::clamp(std::round((v + 0.1f * static_cast<float>(step)) * 10.0f) / 10.0f, 0.0f,
                      1.0f);
}
// Gives the first match, or -1 when the value is not in the list; the caller has to deal with -1
// before indexing.
template <class T> int indexOf(const std::vector<T>& list, const T& value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<int>(i);
    return -1;
}
// C++ keeps the sign in %, so a step back from the first entry needs the second modulo: 0 - 1 with
// count 3 gives -1, then 2. The count must not be zero.
int cycle(int index, int step, int count) {
    return ((index + step) % count + count) % count;
}

// Lives only while the panel is being built. The click handlers outlive it, so they capture copies
// of `ref` and the index, not the Builder itself.
struct Builder {
    SettingsMenu& menu;
    Ref<SettingsMenu> ref;

    // A row with "<" and ">" (or one toggle button) around its value.
    void row(GameObject& page, int slot, const std::string& caption,
             std::function<std::string(const GameSettings&)> describe,
             std::function<void(GameSettings&, int)> change, bool toggle = false) {
        rowAt(page, kFirstRow - kRowHeight * static_cast<float>(slot), caption, std::move(describe),
              std::move(change), toggle);
    }
    void rowAt(GameObject& page, float y, const std::string& caption,
               std::function<std::string(const GameSettings&)> describe,
               std::function<void(GameSettings&, int)> change, bool toggle) {
        // Taken before the push at the end, so it is the row's place over all pages: Sound gets 0
        // to 3, Display 4 to 7, vibration 8 and Access 9 to 11.
        const int index = static_cast<int>(menu.rows.size());
        const std::string id = "Setting" + std::to_string(index);
        label(page, id + "Caption", caption, {{0.5f, 1.0f}, {-250, y}, {420, 46}}, 28,
              colours::text, TextAnchor::MiddleLeft);
        Text& value =
            label(page, id + "Value", "", {{0.5f, 1.0f}, {200, y}, {230, 46}}, 28, colours::gold);
        // A toggle sends step 1 like ">", but the change functions of the toggle rows ignore the
        // step and flip the value.
        if (toggle) {
            Button& b = button(page, id + "Toggle", "Change", {{0.5f, 1.0f}, {400, y}, {130, 46}},
                               colours::buttonBlue, 24);
            b.onClick.add(menu, [r = ref, index] {
                if (SettingsMenu* m = r.get()) m->Change(index, 1);
            });
        } else {
            Button& less = button(page, id + "Less", "<", {{0.5f, 1.0f}, {55, y}, {56, 46}},
                                  colours::buttonBlue, 28);
            less.onClick.add(menu, [r = ref, index] {
                if (SettingsMenu* m = r.get()) m->Change(index, -1);
            });
            Button& more = button(page, id + "More", ">", {{0.5f, 1.0f}, {345, y}, {56, 46}},
                                  colours::buttonBlue, 28);
            more.onClick.add(menu, [r = ref, index] {
                if (SettingsMenu* m = r.get()) m->Change(index, 1);
            });
        }
        // This must stay the one push per call, or the indices held by the buttons point at the
        // wrong row.
        menu.rows.push_back({Ref<Text>(value), std::move(describe), std::move(change)});
    }
};

} // namespace

SettingsMenu& buildSettingsPanel(GameObject& canvas, std::function<void()> onClose) {
    // The controls page below loops over these actions, so they must exist first. The check keeps
    // a second panel from defining them again.
    if (KeyBindings::actions().empty()) settings::defineKeyActions();
    // A shade over the whole screen: nothing behind the panel takes a press.
    GameObject& shade = cover(canvas, "SettingsPanel", colours::shade);
    GameObject& p = panel(shade, "SettingsFrame", {{0.5f, 0.5f}, {0, 0}, {1100, 660}});
    // The component sits on the shade, the parent of the frame, so hiding that one object hides
    // the whole panel.
    SettingsMenu& menu = shade.addComponent<SettingsMenu>();
    menu.onClose = std::move(onClose);
    Builder b{menu, Ref<SettingsMenu>(menu)};
    label(p, "Title", "Settings", {{0.5f, 1.0f}, {0, -45}, {600, 64}}, 46, colours::gold);

    const char* pageNames[] = {"Sound", "Display", "Controls", "Access"};
    // The tabs are centred at -390, -130, 130 and 390. Each passes its own i to ShowPage.
    for (int i = 0; i < 4; ++i) {
        Button& tab =
            button(p, std::string(pageNames[i]) + "Tab", pageNames[i],
                   {{0.5f, 1.0f}, {-390.0f + 260.0f * static_cast<float>(i), -100}, {230, 50}},
                   colours::button, 26);
        tab.onClick.add(b.ref, &SettingsMenu::ShowPage, i);
        menu.Tabs.emplace_back(tab.image());
    }
    // Pages are stored in the order of the calls below, which has to follow pageNames for a tab to
    // open its own page.
    auto page = [&](const char* name) -> GameObject& {
        GameObject& g = group(p, name, {{0.5f, 0.5f}, {0, 0}, {1100, 660}});
        menu.Pages.emplace_back(g);
        return g;
    };

    GameObject& sound = page("SoundPage");
    b.row(
        sound, 0, "Master volume", [](const GameSettings& s) { return percent(s.masterVolume); },
        [](GameSettings& s, int d) { s.masterVolume = stepVolume(s.masterVolume, d); });
    b.row(
        sound, 1, "Music", [](const GameSettings& s) { return percent(s.musicVolume); },
        [](GameSettings& s, int d) { s.musicVolume = stepVolume(s.musicVolume, d); });
    b.row(
        sound, 2, "Effects", [](const GameSettings& s) { return percent(s.effectsVolume); },
        [](GameSettings& s, int d) { s.effectsVolume = stepVolume(s.effectsVolume, d); });
    b.row(
        sound, 3, "Ghost of your best ride", [](const GameSettings& s) { return onOff(s.ghost); },
        [](GameSettings& s, int) { s.ghost = !s.ghost; }, true);

    GameObject& display = page("DisplayPage");
    b.row(
        display, 0, "Fullscreen", [](const GameSettings& s) { return onOff(s.fullscreen); },
        [](GameSettings& s, int) { s.fullscreen = !s.fullscreen; }, true);
    b.row(
        display, 1, "Window size",
        [](const GameSettings& s) {
            // A width of zero or less means no size has been picked.
            if (s.windowWidth <= 0) return std::string("As opened");
            return std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight);
        },
        [](GameSettings& s, int d) {
            const auto& sizes = settings::windowSizes();
            int at = -1;
            for (std::size_t i = 0; i < sizes.size(); ++i)
                if (sizes[i].width == s.windowWidth && sizes[i].height == s.windowHeight)
                    at = static_cast<int>(i);
            // A size missing from the list goes to entry 1 whichever arrow was pressed, so the
            // list needs at least two sizes.
            at = at < 0 ? 1 : cycle(at, d, static_cast<int>(sizes.size()));
            s.windowWidth = sizes[static_cast<std::size_t>(at)].width;
            s.windowHeight = sizes[static_cast<std::size_t>(at)].height;
        });
    b.row(
        display, 2, "3D resolution",
        [](const GameSettings& s) {
            return s.renderScale == 0 ? std::string("Automatic")
                                      : std::to_string(s.renderScale) + " %";
        },
        [](GameSettings& s, int d) {
            const auto& scales = settings::renderScales();
            // An unlisted scale counts as entry 0 and is then stepped: ">" leads to entry 1, "<"
            // wraps to the last.
            const int at = std::max(0, indexOf(scales, s.renderScale));
            s.renderScale =
                scales[static_cast<std::size_t>(cycle(at, d, static_cast<int>(scales.size())))];
        });
    b.row(
        display, 3, "Vertical sync", [](const GameSettings& s) { return onOff(s.vsync); },
        [](GameSettings& s, int) { s.vsync = !s.vsync; }, true);

    GameObject& controls = page("ControlsPage");
    // Two counters, one per column, let each column fill from the top however the two kinds are
    // mixed in the list.
    int riding = 0, menus = 0;
    constexpr float kKeyRow = 46.0f;
    for (const KeyAction& a : KeyBindings::actions()) {
        const int slot = a.menu ? menus++ : riding++;
        const float x = a.menu ? 280.0f : -270.0f;
        const float y = kFirstRow - kKeyRow * static_cast<float>(slot);
        // Same rule as for the rows: the index is read before the push that ends this pass.
        const int index = static_cast<int>(menu.keyRows.size());
        const std::string id = "Key" + a.id;
        label(controls, id + "Caption", a.title, {{0.5f, 1.0f}, {x - 110, y}, {240, 42}}, 24,
              colours::text, TextAnchor::MiddleLeft);
        Button& key = button(controls, id + "Btn", "", {{0.5f, 1.0f}, {x + 130, y}, {200, 40}},
                             colours::buttonBlue, 22);
        key.onClick.add(b.ref, &SettingsMenu::StartBinding, index);
        // The button was made with an empty caption; its Text is kept so the key's name can be
        // written there.
        Text* caption = key.gameObject().getComponentInChildren<Text>();
        menu.keyRows.push_back({a.id, Ref<Text>(caption)});
    }
    // Sits at -434 in the menu keys' column, which leaves room for six menu keys, slots 0 to 5.
    Button& reset = button(controls, "ResetKeysBtn", "Reset keys",
                           {{0.5f, 1.0f}, {280, kFirstRow - kKeyRow * 6.0f - 8.0f}, {240, 46}},
                           colours::button, 24);
    reset.onClick.add(b.ref, &SettingsMenu::ResetKeys);
    // Placed by y, here -494, because this page uses the 46 pitch of the key rows.
    b.rowAt(
        controls, kFirstRow - kKeyRow * 7.0f - 22.0f, "Gamepad vibration",
        [](const GameSettings& s) { return onOff(s.rumble); },
        [](GameSettings& s, int) { s.rumble = !s.rumble; }, true);

    GameObject& access = page("AccessPage");
    // The three sizes are 0 to 2, and a step past either end wraps.
    b.row(
        access, 0, "Text size",
        [](const GameSettings& s) { return settings::textSizeName(s.textSize); },
        [](GameSettings& s, int d) { s.textSize = cycle(s.textSize, d, 3); });
    b.row(
        access, 1, "Reduced motion", [](const GameSettings& s) { return onOff(s.reducedMotion); },
        [](GameSettings& s, int) { s.reducedMotion = !s.reducedMotion; }, true);
    b.row(
        access, 2, "Colour-safe palette", [](const GameSettings& s) { return onOff(s.colourSafe); },
        [](GameSettings& s, int) { s.colourSafe = !s.colourSafe; }, true);

    menu.Message = Ref<Text>(
        label(p, "SettingsMessage", "", {{0.5f, 0.0f}, {0, 110}, {1000, 40}}, 24, colours::gold));
    Button& done = button(p, "SettingsDoneBtn", "Done", {{0.5f, 0.0f}, {0, 55}, {240, 60}},
                          colours::buttonGreen, 28);
    done.onClick.add(b.ref, &SettingsMenu::Close);

    // Focus starts on Done, and cancel closes the panel just as Done does.
    FocusGroup& nav = shade.addComponent<FocusGroup>();
    nav.onCancel.add(b.ref, &SettingsMenu::Close);
    nav.first = Ref<Selectable>(done);
    // Hidden last, once the rows, tabs and focus are all in place.
    shade.setActive(false);
    return menu;
}

} // namespace scenes
