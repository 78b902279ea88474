// The player's settings: kept across a restart, applied at once, and the
// settings screen's rows and key capture.

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/input/haptics.h"
#include "engine/input/key_bindings.h"
#include "engine/ui/accessibility.h"
#include "game/frontend/music_box.h"
#include "game/frontend/settings.h"
#include "game/frontend/settings_menu.h"
#include "menu_fixture.h"

using namespace engine;

namespace {

// Fills in the render step with nothing, so a test can read the mixed voices and their gains
// without producing sound.
struct SilentMixer : AudioMixer {
    void render(double) override {}
};

struct SettingsTest : test::MenuFixture {
    void TearDown() override {
        settings::apply({}); // the defaults, for the tests that follow in this process
        KeyBindings::resetToDefaults();
        // Applying settings can leave a display request waiting. Taking it after the apply above
        // drops it, so a later test does not find it.
        Application::takeDisplayRequest();
        MenuFixture::TearDown();
    }
};

} // namespace

TEST_F(SettingsTest, SurviveARestartAndApplyAtOnce) {
    Prefs::install(PreferenceStore::open(dir));
    // Actions are defined before each load, so that stored keys have something to be bound to.
    settings::defineKeyActions();
    settings::GameSettings s = settings::load();
    EXPECT_EQ(s, settings::GameSettings{}) << "a first run has the defaults";

    s.masterVolume = 0.6f;
    s.musicVolume = 0.3f;
    s.effectsVolume = 0.9f;
    s.fullscreen = true;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.renderScale = 75;
    s.vsync = false;
    s.rumble = false;
    s.textSize = 2;
    s.reducedMotion = true;
    s.colourSafe = true;
    s.ghost = false;
    // bind answers false when it accepts the key, so this asserts that J was free and now belongs
    // to jump.
    ASSERT_FALSE(KeyBindings::bind("jump", KeyCode::J));
    settings::save(s);

    // A new run: a fresh store on the same file, the bindings back to nothing.
    Prefs::install(PreferenceStore::open(dir));
    // Puts jump back on its default key, so the J found below can only have come from the file.
    settings::defineKeyActions();
    const settings::GameSettings back = settings::loadAndApply();
    // Compares the whole set of values read back; the checks after it follow single values to the
    // places where they take effect.
    EXPECT_EQ(back, s);
    EXPECT_EQ(KeyBindings::keyFor("jump"), KeyCode::J);
    EXPECT_FLOAT_EQ(AudioListener::level(), 0.6f);
    EXPECT_FLOAT_EQ(MusicBox::volume(), 0.3f);
    EXPECT_FALSE(Haptics::enabled());
    // The text size is a step, not a factor: step 2 comes out as a scale of 1.3.
    EXPECT_FLOAT_EQ(Accessibility::textScale(), 1.3f);
    EXPECT_TRUE(Accessibility::reducedMotion());
    EXPECT_TRUE(Accessibility::colourSafe());
    // Taking the request also removes it, so it is kept here and looked at several times.
    const auto display = Application::takeDisplayRequest();
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->fullscreen);
    EXPECT_EQ(display->width, 1600);
    EXPECT_EQ(display->renderScalePercent, 75);
    EXPECT_FALSE(display->vsync);
}

TEST_F(SettingsTest, DamagedStoredValuesFallBackToTheDefaults) {
    // Each value is unusable in its own way: not a number, a step out of range, a scale that is
    // not accepted although it looks like a percentage, and a negative width. Each falls back by
    // itself to its default.
    Prefs::setFloat("settings.volume.master", NAN);
    Prefs::setInt("settings.text.size", 7);
    Prefs::setInt("settings.render.scale", 33);
    Prefs::setInt("settings.window.width", -5);
    settings::defineKeyActions();
    Prefs::setInt("settings.key.jump", static_cast<int>(KeyCode::P));           // P is speed up's
    // The low 16 bits equal J, so code that narrowed the number before checking it would accept
    // the key.
    Prefs::setInt("settings.key.camera", 65536 + static_cast<int>(KeyCode::J)); // not a key code
    Prefs::setInt("settings.key.minimap", -1);
    const settings::GameSettings s = settings::load();
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
    EXPECT_EQ(s.textSize, 0);
    EXPECT_EQ(s.renderScale, 0);
    EXPECT_EQ(s.windowWidth, 0);
    EXPECT_EQ(KeyBindings::keyFor("jump"), KeyCode::Space) << "a clashing binding is dropped";
    EXPECT_EQ(KeyBindings::keyFor("camera"), KeyCode::C);
    EXPECT_EQ(KeyBindings::keyFor("minimap"), KeyCode::M);
}

TEST_F(SettingsTest, AChangedVolumeReachesTheMixer) {
    SilentMixer mixer;
    GameObject& go = Engine::current().activeScene().createObject("Speaker");
    auto clip = AudioClip::create("beep", Synth::tone(440.0f, 5.0f));
    AudioSource& effect = go.addComponent<AudioSource>(clip);
    AudioSource& music = go.addComponent<AudioSource>(clip);
    music.bus = AudioBus::Music;
    // Both sources play before the settings change, so the gains below also show that a change
    // reaches sounds already under way.
    effect.setVolume(0.5f);
    effect.play();
    music.play();
    settings::GameSettings s;
    s.masterVolume = 0.5f;
    s.effectsVolume = 0.4f;
    s.musicVolume = 0.2f;
    settings::apply(s);
    const auto voices = mixer.voices();
    ASSERT_EQ(voices.size(), 2u);
    // The source's own volume times master times effects: 0.5 x 0.5 x 0.4 = 0.1.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.5f * 0.5f * 0.4f);
    // The music source keeps its own volume of 1, so only the master's 0.5 counts. The 0.2 for
    // music is missing from this gain and is held by the music box.
    EXPECT_FLOAT_EQ(voices[1].gain, 1.0f * 0.5f) << "music follows the master, not the effects";
    EXPECT_FLOAT_EQ(MusicBox::volume(), 0.2f) << "and the music box's own volume";
    AudioListener::setVolume(0.0f); // the menu's sound switch still mutes everything
    EXPECT_FLOAT_EQ(mixer.voices()[1].gain, 0.0f);
}

TEST_F(SettingsTest, TheScreenStepsValuesSavesThemAndBindsTheNextKey) {
    open();
    frames(2);
    press("SettingsBtn");
    frames(1);
    auto* menu = findObjectOfType<SettingsMenu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_FALSE(object("MainPanel").activeSelf()) << "it takes the main panel's place";

    // Master volume is the first row of the first page.
    press("Setting0Less");
    // Each press takes off a tenth, so two bring full volume to 0.8. The stored value is checked
    // before the screen closes, as each step saves at once.
    press("Setting0Less");
    EXPECT_FLOAT_EQ(Prefs::getFloat("settings.volume.master"), 0.8f);
    EXPECT_FLOAT_EQ(AudioListener::level(), 0.8f);
    EXPECT_EQ(object("Setting0Value").getComponent<Text>()->text(), "80 %");
    // Two presses would reach full volume; the other ten show that it goes no further.
    for (int i = 0; i < 12; ++i)
        press("Setting0More");
    EXPECT_FLOAT_EQ(AudioListener::level(), 1.0f) << "stops at full";

    press("ControlsTab");
    frames(1);
    press("KeyjumpBtn");
    EXPECT_TRUE(menu->waitingForKey());
    EXPECT_TRUE(KeyBindings::capturing());
    // Stands in for the next key the player presses. The menu deals with it on the following
    // frame.
    KeyBindings::capture(KeyCode::P); // speed up has it
    frames(1);
    EXPECT_EQ(KeyBindings::keyFor("jump"), KeyCode::Space);
    EXPECT_NE(object("SettingsMessage").getComponent<Text>()->text().find("P is already Speed up"),
              std::string::npos);
    // The refused key ended the capture, so the button has to be pressed again before another key
    // is offered.
    press("KeyjumpBtn");
    KeyBindings::capture(KeyCode::J);
    frames(1);
    EXPECT_EQ(KeyBindings::keyFor("jump"), KeyCode::J);
    EXPECT_EQ(Prefs::getInt("settings.key.jump"), static_cast<int>(KeyCode::J));
    EXPECT_FALSE(KeyBindings::capturing());
    press("ResetKeysBtn");
    EXPECT_EQ(KeyBindings::keyFor("jump"), KeyCode::Space);
    // Resetting removes the stored entry rather than saving the default key in its place.
    EXPECT_FALSE(Prefs::store().hasKey("settings.key.jump"));

    press("SettingsDoneBtn");
    frames(1);
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_TRUE(object("MainPanel").activeSelf());
}
