// The SDL side without a window: window events become the virtual input the
// game polls, and the audio device's mixer queues what the sources play.

#include "app/audio_device.h"
#include "app/input_mapper.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/key_bindings.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using engine::KeyCode;
using engine::VirtualInput;

SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

class Mapping : public ::testing::Test {
  protected:
    void SetUp() override { VirtualInput::reset(); }
    void TearDown() override { VirtualInput::reset(); }
    void feed(const SDL_Event& e) { input->handle(e, 1280, 720, 1280, 720); }
    void frame() { engine.runFrame(1.0 / 60); }

    engine::Engine engine;
    std::unique_ptr<app::InputMapper> input = std::make_unique<app::InputMapper>();
};

TEST_F(Mapping, ArrowsDoubleAsSpeedKeysWithoutStealingThem) {
    feed(key(SDL_SCANCODE_UP, true));
    frame();
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::P));
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::UpArrow));
    // P itself held too: letting go of the arrow must not let go of P.
    feed(key(SDL_SCANCODE_P, true));
    feed(key(SDL_SCANCODE_UP, false));
    frame();
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::P));
    feed(key(SDL_SCANCODE_P, false));
    feed(key(SDL_SCANCODE_DOWN, true));
    frame();
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::P));
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::E));
    // A script's key goes through the same mapping.
    feed(key(SDL_SCANCODE_DOWN, false));
    input->setScriptKey(KeyCode::UpArrow, true);
    frame();
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::P));
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::E));
}

TEST_F(Mapping, EscapeIsTheBackKeyTappedOnRelease) {
    feed(key(SDL_SCANCODE_ESCAPE, true));
    frame();
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::Escape));
    feed(key(SDL_SCANCODE_ESCAPE, false));
    frame();
    EXPECT_TRUE(VirtualInput::getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(VirtualInput::getKeyUp(KeyCode::Escape));
}

// The keys and the gamepad's buttons move through a panel of three buttons
// in a row and press them; Escape and B go back.
TEST_F(Mapping, KeysAndTheGamepadNavigateThePanelOnTop) {
    engine::Screen::setSize(1280, 720);
    auto& canvas = engine::createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& group = canvas.addComponent<engine::FocusGroup>();
    int backs = 0, pressed = -1;
    group.onCancel.add(group, [&] { ++backs; });
    std::vector<engine::Button*> row;
    for (int i = 0; i < 3; ++i) {
        const char* names[] = {"Left", "Middle", "Right"};
        auto& b = engine::createObject(names[i], &canvas.transform());
        b.addComponent<engine::UiRect>(engine::Vec2(0.5f), engine::Vec2((i - 1) * 300.0f, 0),
                                       engine::Vec2(200, 80));
        b.addComponent<engine::Image>("rounded_panel");
        row.push_back(&b.addComponent<engine::Button>());
        row.back()->onClick.add(b, [&pressed, i] { pressed = i; });
    }
    engine.runFor(0.5, 1.0 / 60); // the panel settles
    auto selected = [] { return engine::UiSystem::current().selected(); };
    ASSERT_EQ(selected(), row[0]);
    auto tap = [&](SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event down = key(code, true), up = key(code, false);
        down.key.keysym.mod = up.key.keysym.mod = mod;
        feed(down);
        feed(up);
        frame();
    };
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(selected(), row[1]);
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(selected(), row[2]);
    tap(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    EXPECT_EQ(selected(), row[1]);
    // A held arrow repeats.
    SDL_Event held = key(SDL_SCANCODE_LEFT, true);
    feed(held);
    held.key.repeat = 1;
    feed(held);
    feed(key(SDL_SCANCODE_LEFT, false));
    frame();
    EXPECT_EQ(selected(), row[0]);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(pressed, 0);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(backs, 1);
    // The gamepad: the d-pad moves, A presses, B goes back.
    auto pad = [&](SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        feed(e);
        e.type = SDL_CONTROLLERBUTTONUP;
        feed(e);
        frame();
    };
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(selected(), row[2]);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed, 2);
    pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(backs, 2);
}

TEST_F(Mapping, TypingReachesTextFieldsWithEraseAndSubmit) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Jo\xc3\xa9");
    feed(text);
    feed(key(SDL_SCANCODE_BACKSPACE, true));
    SDL_Event repeat = key(SDL_SCANCODE_BACKSPACE, true);
    repeat.key.repeat = 1;
    feed(repeat);
    feed(key(SDL_SCANCODE_RETURN, true));
    frame();
    EXPECT_EQ(VirtualInput::inputString(), "Jo\xc3\xa9\b\b\n");
}

TEST_F(Mapping, PointersArriveFromTheBottomLeftInDrawablePixels) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 20;
    // A high-density window: 640 x 360 window units over 1280 x 720 pixels.
    input->handle(down, 640, 360, 1280, 720);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    feed(finger);
    frame();
    EXPECT_TRUE(VirtualInput::getMouseButton(0));
    EXPECT_EQ(VirtualInput::mousePosition(), engine::Vec2(200.0f, 680.0f));
    ASSERT_EQ(VirtualInput::touchCount(), 1);
    EXPECT_EQ(VirtualInput::getTouch(0).position, engine::Vec2(320.0f, 180.0f));
    finger.type = SDL_FINGERUP;
    feed(finger);
    frame();
    frame();
    EXPECT_EQ(VirtualInput::touchCount(), 0);
}

TEST(KeyNames, ScriptNamesMapToTheGamesKeys) {
    EXPECT_EQ(app::keyCodeForName("Left"), KeyCode::LeftArrow);
    EXPECT_EQ(app::keyCodeForName("Space"), KeyCode::Space);
    EXPECT_EQ(app::keyCodeForName("p"), KeyCode::P);
    EXPECT_EQ(app::keyCodeForName("P"), KeyCode::P);
    EXPECT_EQ(app::keyCodeForName("LeftShift"), KeyCode::LeftShift);
    EXPECT_FALSE(app::keyCodeForName("Hyper"));
    EXPECT_FALSE(app::keyCodeForName(""));
    EXPECT_EQ(app::keyCodeForScancode(SDL_SCANCODE_A), KeyCode::A);
    EXPECT_EQ(app::keyCodeForScancode(SDL_SCANCODE_RIGHT), KeyCode::RightArrow);
}

// SDL's dummy driver plays nothing but consumes the queue in real time, like a card.
class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device.open();
        if (!device.isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    app::AudioDevice device;
};

TEST_F(Sound, MixerQueuesEachFrameAndNeverPilesUpInAFastRun) {
    engine::Engine engine;
    app::DeviceMixer mixer(device);
    auto& go = engine::createObject("speaker");
    auto& source = go.addComponent<engine::AudioSource>(
        engine::AudioClip::create("beep", engine::Synth::tone(440.0f, 5.0f)));
    source.loop = true;
    source.play();
    engine.runFrame(0.1);
    EXPECT_NEAR(source.time(), 0.1, 1e-6);
    // 0.1 s of sound behind a short lead of silence, less what the device took.
    EXPECT_GT(device.queuedSeconds(), 0.05);
    EXPECT_LT(device.queuedSeconds(), 0.15);
    // Frames far faster than real time: the queue stays a fraction of a second.
    for (int i = 0; i < 200; ++i)
        engine.runFrame(0.1);
    EXPECT_LT(device.queuedSeconds(), 0.4);
    EXPECT_TRUE(source.isPlaying());
}

TEST(NoSound, MissingDeviceMeansSilenceAndOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log::clear();
    app::AudioDevice device;
    device.open();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(engine::Log::count("audio: no audio device"), 1u);
    EXPECT_EQ(engine::Log::lines().size(), 1u);
    engine::Engine engine;
    app::DeviceMixer mixer(device);
    engine.runFrame(0.1); // mixing into no device is fine
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace

// The player's key bindings, on the keyboard: the bound key does what the
// game key did, the game key stops doing it, the menus keep their own keys.
TEST_F(Mapping, ABoundKeySteersAndTheOldOneNoLonger) {
    engine::KeyBindings::define({
        {.id = "steer_left", .title = "Steer left", .gameKey = KeyCode::LeftArrow},
        {.id = "menu_left", .title = "Menu left", .gameKey = KeyCode::LeftArrow, .menu = true},
    });
    ASSERT_FALSE(engine::KeyBindings::bind("steer_left", KeyCode::J));
    feed(key(SDL_SCANCODE_J, true));
    frame();
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::LeftArrow));
    EXPECT_LT(VirtualInput::getAxisRaw("Horizontal"), 0.0f);
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::J));
    feed(key(SDL_SCANCODE_J, false));
    feed(key(SDL_SCANCODE_LEFT, true));
    frame();
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::LeftArrow)) << "the old key no longer steers";
    feed(key(SDL_SCANCODE_LEFT, false));

    // While the settings screen waits for a key, the key goes to it alone.
    engine::KeyBindings::setCapturing(true);
    feed(key(SDL_SCANCODE_K, true));
    frame();
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::K));
    EXPECT_EQ(engine::KeyBindings::takeCaptured(), KeyCode::K);
    engine::KeyBindings::setCapturing(false);
    engine::KeyBindings::define({});
}

TEST(KeyBindingsTable, RefusesAKeyAnotherActionOfTheSameKindHas) {
    engine::KeyBindings::define({
        {.id = "jump", .title = "Jump", .gameKey = KeyCode::Space},
        {.id = "speed_up", .title = "Speed up", .gameKey = KeyCode::P},
        {.id = "menu_press", .title = "Press", .gameKey = KeyCode::Return, .menu = true},
    });
    struct Case {
        const char* action;
        KeyCode key;
        bool refused;
    };
    const Case cases[] = {
        {"jump", KeyCode::P, true},          // speed up has it
        {"jump", KeyCode::Return, false},    // only a menu action has it
        {"menu_press", KeyCode::P, false},   // menus and riding are apart
        {"speed_up", KeyCode::Return, true}, // jump has it now
        {"jump", KeyCode::Space, false},     // back to its own key
        {"nothing", KeyCode::Q, true},       // no such action
        {"jump", KeyCode::None, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::KeyBindings::bind(c.action, c.key).has_value(), c.refused)
            << c.action << " " << engine::keyDisplayName(c.key);
    EXPECT_EQ(*engine::KeyBindings::bind("jump", KeyCode::P), "P is already Speed up");
    engine::KeyBindings::resetToDefaults();
    EXPECT_EQ(engine::KeyBindings::keyFor("menu_press"), KeyCode::Return);
    engine::KeyBindings::define({});
}
