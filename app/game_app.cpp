#include "app/game_app.h"

#include "app/audio_device.h"
#include "app/autoplay.h"
#include "app/draw2d.h"
#include "app/font.h"
#include "app/frame_stats.h"
#include "app/gl_util.h"
#include "app/input_mapper.h"
#include "app/render_scale.h"
#include "app/scene_look.h"
#include "app/scene_renderer.h"
#include "app/screenshot.h"
#include "app/script.h"
#include "app/ui_renderer.h"
#include "app/window.h"
#include "app/window_placement.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/haptics.h"
#include "engine/input/virtual_input.h"
#include "engine/services/application.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include "game/frontend/settings.h"
#include "game/race/quest_manager.h"
#include "game/scenes/scenes.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A desktop has no carrier network: it is on a local network when any
// interface other than loopback is up with an address, else off line.
engine::Application::Reachability networkReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return engine::Application::Reachability::ViaLocalAreaNetwork;
    bool up = false;
    for (const ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_addr &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) &&
            (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
            !(a->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? engine::Application::Reachability::ViaLocalAreaNetwork
              : engine::Application::Reachability::NotReachable;
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The first scene: the flag's, else the main menu.
std::optional<std::string> startScene(const engine::Engine& engine, const Options& o) {
    if (o.scene) {
        if (engine.hasScene(*o.scene)) return *o.scene;
        std::string known;
        for (const std::string& n : engine.sceneNames())
            known += (known.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "hoofbeat: --scene %s: no such scene (there are: %s)\n",
                     engine::terminalSafe(*o.scene).c_str(), known.c_str());
        return std::nullopt;
    }
    return std::string("MainMenu");
}

class Game final : public ScriptHost {
  public:
    explicit Game(const Options& o) : options_(o) {}
    ~Game() override;
    int run();

    // ScriptHost
    bool click(const std::string& object, std::string* why) override;
    bool setHold(const std::string& object, bool held, std::string* why) override;
    void setKey(const std::string& key, bool held) override {
        if (auto code = keyCodeForName(key)) input_->setScriptKey(*code, held);
    }
    void requestScreenshot(const std::string& file) override { pendingShot_ = file; }
    std::string sceneName() override { return engine_->activeScene().name(); }
    std::optional<std::string> text(const std::string& object, std::string* why) override;
    std::string layoutProblems() override {
        std::string all;
        if (const engine::UiSystem* ui = engine::UiSystem::find())
            for (const std::string& p : ui->layoutProblems())
                all += (all.empty() ? "" : "; ") + p;
        return all;
    }
    bool padButton(const std::string& button, bool held, std::string* why) override;
    bool padStick(bool right, double x, double y, std::string* why) override;
    std::optional<Point> touchPoint(const std::string& object, std::string* why) override;
    void finger(Finger phase, Point p) override;
    bool ride(std::string*) override {
        if (!autoplay_) autoplay_.emplace();
        return true;
    }

  private:
    bool setUp(int* exitCode);
    void handleEvents();
    void applyDisplaySettings();
    void drawFrame();
    bool frame(double dt);
    void pressPauseButton(const char* reason);
    void startPressed();
    void applyCursor();

    const Options& options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<Draw2D> draw2d_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    SceneLook look_;
    RenderScale renderScale_;
    bool softwareRenderer_ = false;
    bool swapPending_ = false; // the last frame is drawn but not yet shown
    std::optional<Autoplay> autoplay_;
    const engine::Scene* lookedAt_ = nullptr;
    AudioDevice audio_;
    std::unique_ptr<DeviceMixer> mixer_;
    std::unique_ptr<engine::Gui> gui_;
    std::unique_ptr<InputMapper> input_;
    struct ScriptFinger {
        std::string object;
        int id;
        engine::Vec2 at;
    };
    std::vector<ScriptFinger> scriptFingers_; // hold-buttons a script holds
    // The gamepad a script plugs in (SDL's virtual one), and its finger.
    bool plugInScriptPad(std::string* why);
    SDL_Joystick* scriptPad_ = nullptr;
    Point scriptFingerAt_;
    std::optional<ScriptRunner> script_;
    std::string pendingShot_;
    bool quit_ = false;
    bool cursorLocked_ = false, cursorShown_ = true, cursorConfined_ = false;
    bool screenshotFailed_ = false;
};

Game::~Game() {
    // GL objects go while the context lives; the mixer and the GUI before the engine.
    mixer_.reset();
    gui_.reset();
    engine::Haptics::setDevice(nullptr);
    input_.reset();
    if (scriptPad_) SDL_JoystickClose(scriptPad_); // SDL_Quit unplugs it
    ui_.reset();
    scene_.reset();
    draw2d_.reset();
    engine_.reset();
    window_.reset();
}

bool Game::click(const std::string& object, std::string* why) {
    engine::GameObject* go = engine::findObject(object);
    if (!go) {
        *why = "no active object of that name";
        return false;
    }
    auto* button = go->getComponent<engine::Button>();
    if (!button) {
        // A text field takes a click as the keyboard's focus.
        if (auto* field = go->getComponent<engine::InputField>();
            field && field->acceptsPointer()) {
            field->focus();
            return true;
        }
        *why = "the object has no button";
        return false;
    }
    if (!button->click()) {
        *why = "the button is not interactable";
        return false;
    }
    return true;
}

bool Game::setHold(const std::string& object, bool held, std::string* why) {
    // A script holds a hold-button the way a finger does, so whatever covers
    // it on the screen covers it for the script too.
    if (!held) {
        for (auto it = scriptFingers_.begin(); it != scriptFingers_.end(); ++it)
            if (it->object == object) {
                engine::VirtualInput::touchEnded(it->id, it->at);
                scriptFingers_.erase(it);
                return true;
            }
        return true;
    }
    engine::GameObject* go = engine::findObject(object);
    if (!go) {
        *why = "no active object of that name";
        return false;
    }
    auto* hold = go->getComponent<engine::HoldButton>();
    if (!hold) {
        *why = "the object has no hold-button";
        return false;
    }
    if (!hold->acceptsPointer()) {
        *why = "the hold-button is not interactable";
        return false;
    }
    const engine::Rect r = engine::ui::layoutOf(*go).rect;
    const int finger = 1000 + static_cast<int>(scriptFingers_.size());
    engine::VirtualInput::touchBegan(finger, r.center());
    scriptFingers_.push_back({object, finger, r.center()});
    return true;
}

bool Game::plugInScriptPad(std::string* why) {
    if (scriptPad_) return true;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        *why = "this program has no gamepad support";
        return false;
    }
    // SDL's virtual gamepad: its buttons and axes are numbered as the
    // controller's own, and it sends the events a plugged-in pad does.
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "script gamepad";
    const int index = SDL_JoystickAttachVirtualEx(&pad);
    if (index < 0 || !(scriptPad_ = SDL_JoystickOpen(index))) {
        *why = std::string("cannot plug in a gamepad: ") + SDL_GetError();
        return false;
    }
    // Open as a controller at once, so the first press already sends its event.
    input_->openControllers();
    return true;
}

bool Game::padButton(const std::string& button, bool held, std::string* why) {
    if (!plugInScriptPad(why)) return false;
    const SDL_GameControllerAxis trigger = SDL_GameControllerGetAxisFromString(button.c_str());
    if (trigger == SDL_CONTROLLER_AXIS_TRIGGERLEFT || trigger == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return SDL_JoystickSetVirtualAxis(scriptPad_, trigger, held ? SDL_JOYSTICK_AXIS_MAX : 0) ==
               0;
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) {
        *why = "no such gamepad button";
        return false;
    }
    return SDL_JoystickSetVirtualButton(scriptPad_, b, held ? 1 : 0) == 0;
}

bool Game::padStick(bool right, double x, double y, std::string* why) {
    if (!plugInScriptPad(why)) return false;
    auto axis = [](double v) {
        return static_cast<Sint16>(std::lround(std::clamp(v, -1.0, 1.0) * SDL_JOYSTICK_AXIS_MAX));
    };
    SDL_JoystickSetVirtualAxis(
        scriptPad_, right ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_LEFTX, axis(x));
    SDL_JoystickSetVirtualAxis(
        scriptPad_, right ? SDL_CONTROLLER_AXIS_RIGHTY : SDL_CONTROLLER_AXIS_LEFTY, axis(y));
    return true;
}

std::optional<ScriptHost::Point> Game::touchPoint(const std::string& object, std::string* why) {
    engine::GameObject* go = engine::findObject(object);
    if (!go) {
        *why = "no active object of that name";
        return std::nullopt;
    }
    // The layout is in drawable pixels from the bottom-left; a finger's
    // position comes normalised to the window from the top-left.
    const engine::Vec2 c = engine::ui::layoutOf(*go).rect.center();
    const double w = window_->width(), h = window_->height();
    const Point p{c.x / w, 1.0 - c.y / h};
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) {
        *why = "its middle lies outside the window";
        return std::nullopt;
    }
    return p;
}

void Game::finger(Finger phase, Point p) {
    // Into SDL's queue, so the finger reaches the game as a real one does.
    SDL_Event e{};
    e.type = phase == Finger::Down ? SDL_FINGERDOWN
             : phase == Finger::Up ? SDL_FINGERUP
                                   : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = static_cast<float>(p.x);
    e.tfinger.y = static_cast<float>(p.y);
    e.tfinger.dx = static_cast<float>(p.x - scriptFingerAt_.x);
    e.tfinger.dy = static_cast<float>(p.y - scriptFingerAt_.y);
    if (phase == Finger::Down) e.tfinger.dx = e.tfinger.dy = 0.0f;
    e.tfinger.pressure = phase == Finger::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(window_->handle());
    scriptFingerAt_ = p;
    if (SDL_PushEvent(&e) < 0) engine::Log::line("script: cannot send a touch: ", SDL_GetError());
}

std::optional<std::string> Game::text(const std::string& object, std::string* why) {
    engine::GameObject* go = engine::findObject(object);
    if (!go) {
        *why = "no active object of that name";
        return std::nullopt;
    }
    auto* t = go->getComponent<engine::Text>();
    if (!t) t = go->getComponentInChildren<engine::Text>();
    if (!t) {
        *why = "the object has no text";
        return std::nullopt;
    }
    return t->text();
}

void Game::pressPauseButton(const char* reason) {
    // Only during a race, and only when the pause button is there to press.
    if (auto* race = engine::findObjectOfType<QuestManager>())
        if (engine::Button* pause = race->pauseBtn.get())
            if (pause->click()) engine::Log::line("app: race paused (", reason, ")");
}

void Game::startPressed() {
    // The gamepad's Start pauses a race, and resumes it from the pause panel.
    if (auto* race = engine::findObjectOfType<QuestManager>())
        if (engine::GameObject* panel = race->pausePanel.get();
            panel && panel->activeInHierarchy()) {
            if (engine::Button* resume = race->resumeBtn.get()) resume->click();
            return;
        }
    pressPauseButton("Start");
}

void Game::applyCursor() {
    // The game locks and hides the cursor for the on-foot camera; SDL does it.
    const bool lock = engine::VirtualInput::cursorLockState() == engine::CursorLockMode::Locked;
    const bool show = engine::VirtualInput::cursorVisible() && !lock;
    if (lock != cursorLocked_) {
        if (SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE) != 0 && lock)
            engine::Log::line("input: cannot lock the cursor: ", SDL_GetError());
        cursorLocked_ = lock;
    }
    if (show != cursorShown_) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = show;
    }
    const bool confine =
        engine::VirtualInput::cursorLockState() == engine::CursorLockMode::Confined;
    if (confine != cursorConfined_) {
        SDL_SetWindowGrab(window_->handle(), confine ? SDL_TRUE : SDL_FALSE);
        cursorConfined_ = confine;
    }
}

namespace {
// SDL turns SIGINT and SIGTERM into a quit event and leaves SIGHUP (the
// terminal the game was started from closed) alone, which would end the game
// on the spot: it ends as when the window closes instead, keeping a race just
// won. A run that was started with SIGHUP ignored (nohup) keeps it ignored.
volatile std::sig_atomic_t hungUp = 0;
void onHangup(int) {
    hungUp = 1;
}
void quitOnHangup() {
    struct sigaction old {};
    if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction quit {};
    quit.sa_handler = onHangup;
    sigemptyset(&quit.sa_mask);
    ::sigaction(SIGHUP, &quit, nullptr);
}

// Without a display SDL falls back to drivers that draw nowhere ("offscreen",
// "dummy"): the game would run unseen until killed. Those count only when the
// environment asks for them by name.
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && name == wanted;
}
} // namespace

bool Game::setUp(int* exitCode) {
    *exitCode = 1;
    engine::Log::setEcho(true);

    if (options_.script) {
        Script s = loadScript(*options_.script, &isKnownKeyName);
        if (!s.ok()) {
            std::fprintf(stderr, "hoofbeat: script %s\n", engine::terminalSafe(s.error).c_str());
            return false;
        }
        script_.emplace(std::move(s), *options_.script);
    }

    std::filesystem::path dataDir = engine::resolveDataDirectory(options_.dataDir);
    std::string dirError;
    if (!engine::ensureDirectory(dataDir, &dirError)) {
        if (options_.dataDir) {
            // The one place a maintainer asked for: better to stop than to
            // play without saving where they said.
            std::fprintf(stderr, "hoofbeat: --data-dir %s: cannot create the directory (%s)\n",
                         engine::terminalSafe(*options_.dataDir).c_str(), dirError.c_str());
            return false;
        }
        engine::Log::line("data: cannot create ", dataDir.string(), " (", dirError,
                          "); progress is kept for this run only");
    } else if (!engine::claimDataDirectory(dataDir, &dirError)) {
        std::fprintf(stderr, "hoofbeat: %s: %s\n", engine::terminalSafe(dataDir.string()).c_str(),
                     dirError.c_str());
        return false;
    }
    engine::setPersistentDataPath(dataDir);
    engine::Prefs::install(engine::PreferenceStore::open(dataDir));
    settings::loadAndApply();

    engine_ = std::make_unique<engine::Engine>();
    registerGameScenes(*engine_);
    std::optional<std::string> first = startScene(*engine_, options_);
    if (!first) {
        *exitCode = 2;
        return false;
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "hoofbeat: no display to open a window on (%s); run `xvfb-run scripts/run`, "
                     "or `hoofbeat-sim` for races without a window\n",
                     SDL_GetError());
        return false;
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "hoofbeat: no display to open a window on (no X11 or Wayland "
                             "display is set); run `xvfb-run scripts/run`, or `hoofbeat-sim` "
                             "for races without a window\n");
        return false;
    }
    quitOnHangup();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    window_ = std::make_unique<Window>();
    std::string error;
    // A fixed-step run is a measurement or a test: it runs as fast as it can.
    const WindowPlacement placement = choosePlacement(loadPlacement(), Window::usableDisplays());
    if (!window_->open("Hoofbeat", !options_.fixedDt, placement, &error)) {
        std::fprintf(stderr, "hoofbeat: %s\n", error.c_str());
        return false;
    }
    atlas_ = std::make_unique<GlyphAtlas>(GlyphAtlas::load(kFontPath));
    draw2d_ = std::make_unique<Draw2D>();
    if (!draw2d_->init(*atlas_)) {
        std::fprintf(stderr, "hoofbeat: the interface shaders do not build on this driver\n");
        return false;
    }
    ui_ = std::make_unique<UiRenderer>(*draw2d_);
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init()) {
        std::fprintf(stderr, "hoofbeat: the scene shaders do not build on this driver\n");
        return false;
    }
    engine::Screen::setSize(window_->width(), window_->height());
    {
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = r ? r : "";
        softwareRenderer_ = renderer.find("llvmpipe") != std::string::npos ||
                            renderer.find("softpipe") != std::string::npos ||
                            renderer.find("swrast") != std::string::npos;
        scene_->handOffInParts(softwareRenderer_);
        if (const char* fixed = std::getenv("HOOFBEAT_RENDER_SCALE")) {
            std::string error;
            if (auto s = RenderScale::parse(fixed, error)) {
                renderScale_.fix(*s);
                engine::Log::line("render: 3D view held at ",
                                  static_cast<int>(std::lround(*s * 100)),
                                  "% of the window (HOOFBEAT_RENDER_SCALE)");
            } else {
                engine::Log::line("render: HOOFBEAT_RENDER_SCALE ", error, "; ignored");
            }
        }
        if (softwareRenderer_ && !renderScale_.fixed())
            engine::Log::line("render: software rasteriser; the 3D view drops resolution when "
                              "frames run long");
    }
    audio_.open();
    mixer_ = std::make_unique<DeviceMixer>(audio_);
    gui_ = std::make_unique<engine::Gui>();
    gui_->attach(*engine_);
    input_ = std::make_unique<InputMapper>();
    engine::Haptics::setDevice([this](float strength, float seconds) {
        if (input_) input_->rumble(strength, seconds);
    });
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::line("input: no gamepad support (", SDL_GetError(),
                          "), keyboard and mouse only");
    else
        input_->openControllers();
    if (!input_->hasGamepad())
        engine::Log::line("input: no gamepad connected, playing with keyboard, mouse and touch "
                          "(a gamepad can be plugged in at any time)");

    engine::Application::setInternetReachability(networkReachability());
    if (engine::Application::internetReachability() ==
        engine::Application::Reachability::NotReachable)
        engine::Log::line("network: no connection, the internet counts as unreachable");
    engine::Application::setUrlHandler([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) {
            engine::Log::line("app: cannot open ", url, ": ", SDL_GetError());
            return false;
        }
        return true;
    });

    if (options_.autoplay) autoplay_.emplace();
    engine_->openScene(*first);
    *exitCode = 0;
    return true;
}

void Game::handleEvents() {
    SDL_Event e;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->handle(), &ww, &wh);
    if (hungUp) quit_ = true;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MOVED:
                window_->windowChanged();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                window_->windowChanged();
                SDL_GetWindowSize(window_->handle(), &ww, &wh);
                engine::Screen::setSize(window_->width(), window_->height());
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Keys held when the focus went are never released to us.
                input_->releaseAll();
                pressPauseButton("the window lost focus");
                break;
            default:
                break;
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
            window_->toggleFullscreen();
            engine::Screen::setSize(window_->width(), window_->height());
            savePlacement(window_->placement());
            continue;
        }
        input_->handle(e, ww, wh, window_->width(), window_->height());
    }
    input_->pollGamepads();
    if (input_->takeStartPressed()) startPressed();
}

void Game::drawFrame() {
    const int w = window_->width(), h = window_->height();
    if (&engine_->activeScene() != lookedAt_) {
        lookedAt_ = &engine_->activeScene();
        look_.sceneChanged(lookedAt_->name());
    }
    scene_->prepare();
    if (swapPending_) {
        // The shadow map draws into a map of its own, so it goes to the
        // rasteriser's threads behind the last frame while this thread waits
        // to show that frame, not after. The wait must be for everything:
        // the driver waits for the window's picture only while the window
        // is its current target, and now the map is.
        scene_->renderShadows(h, renderScale_.scale());
        glFinish();
        window_->swap();
        swapPending_ = false;
    }
    scene_->render(w, h, softwareRenderer_ ? renderScale_.scale() : 1.0f);
    ui_->render(w, h, gui_.get());
}

// The player's display settings, as soon as they change (and once at start).
void Game::applyDisplaySettings() {
    const auto d = engine::Application::takeDisplayRequest();
    if (!d) return;
    window_->setFullscreen(d->fullscreen);
    if (d->width > 0 && d->height > 0) window_->resizeTo(d->width, d->height);
    // A fixed-step run is a measurement: it never waits for the screen.
    if (!options_.fixedDt) window_->setVsync(d->vsync);
    // A measurement's HOOFBEAT_RENDER_SCALE, when it holds a scale, wins over
    // the player's choice; one that was refused leaves the choice standing.
    renderScale_.setFixed(static_cast<float>(d->renderScalePercent) / 100.0f);
    engine::Screen::setSize(window_->width(), window_->height());
}

bool Game::frame(double dt) {
    handleEvents();
    applyDisplaySettings();
    {
        const GameWork::Scope work;
        if (script_ && !script_->finished()) {
            if (!script_->beforeFrame(*this, dt)) return false;
        }
        if (autoplay_) autoplay_->beforeFrame();
        engine_->runFrame(dt);
    }
    if (engine::Application::quitRequested()) quit_ = true;
    applyCursor();
    DrawCounter::frame = 0;
    drawFrame();
    return true;
}

int Game::run() {
    const auto started = Clock::now();
    int exitCode = 0;
    if (!setUp(&exitCode)) return exitCode;

    FrameStats stats;
    auto previous = Clock::now();
    double dt = options_.fixedDt.value_or(1.0 / engine::Application::targetFrameRate());
    long frames = 0;
    bool firstFrame = true;
    while (!quit_) {
        const auto frameStart = Clock::now();
        if (!options_.fixedDt) {
            dt = frames == 0 ? 1.0 / engine::Application::targetFrameRate()
                             : std::chrono::duration<double>(frameStart - previous).count();
        }
        previous = frameStart;
        if (!frame(dt)) {
            std::fprintf(stderr, "hoofbeat: script %s\n",
                         engine::terminalSafe(script_->failure()).c_str());
            exitCode = 1;
            break;
        }
        ++frames;
        const bool last = quit_ || (options_.frames && frames >= *options_.frames) ||
                          (script_ && script_->finished());
        const bool scriptShot = !pendingShot_.empty();
        std::string shot = pendingShot_;
        if (last && options_.screenshot) shot = *options_.screenshot;
        if (!shot.empty()) {
            std::string error;
            if (!saveScreenshot(shot, window_->width(), window_->height(), &error)) {
                screenshotFailed_ = true;
                // A script's screenshot step failed: the script stops there,
                // as at any other step that fails.
                if (scriptShot) {
                    std::fprintf(stderr, "hoofbeat: script %s:%d: %s\n",
                                 engine::terminalSafe(*options_.script).c_str(),
                                 script_->begunLine(), engine::terminalSafe(error).c_str());
                    exitCode = 1;
                    break;
                }
                std::fprintf(stderr, "hoofbeat: %s\n", engine::terminalSafe(error).c_str());
            }
            pendingShot_.clear();
        }
        // With vsync the swap waits for the screen; the work is done before it.
        if (softwareRenderer_ && window_->hasVsync()) glFinish();
        const auto workEnd = Clock::now();
        // A software rasteriser without vsync shows a frame once the next
        // one's game step and draw lists are made (drawFrame), so its threads
        // finish drawing meanwhile. The first and last frames show at once.
        if (softwareRenderer_ && !window_->hasVsync() && !firstFrame && !last) {
            glFlush();
            swapPending_ = true;
        } else {
            window_->swap();
        }
        const auto frameEnd = Clock::now();
        const double workMs = msBetween(frameStart, window_->hasVsync() ? workEnd : frameEnd);
        stats.add(workMs, DrawCounter::frame, GameWork::take());
        if (softwareRenderer_) {
            const float before = renderScale_.scale();
            if (renderScale_.frameDone(workMs, engine::Application::targetFrameRate()) != before)
                engine::Log::line("render: 3D view at ",
                                  static_cast<int>(std::lround(renderScale_.scale() * 100)),
                                  "% of the window");
        }
        if (firstFrame) {
            engine::Log::line("app: first frame drawn ",
                              static_cast<long>(msBetween(started, frameEnd)), " ms after start");
            firstFrame = false;
        }
        if (last) break;
        // Vsync keeps to the screen's rate; without it, or on a screen much
        // faster than the game's target, we wait out the rest of the frame.
        // A fixed-step run is a test or a measurement and never waits.
        const int fps = engine::Application::targetFrameRate();
        if (!options_.fixedDt && fps > 0 &&
            (!window_->hasVsync() || window_->refreshRate() > fps + 5))
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / fps)));
    }
    if (script_ && exitCode == 0) {
        if (!script_->finished()) {
            std::fprintf(stderr, "hoofbeat: script %s: stopped at line %d before its end\n",
                         engine::terminalSafe(*options_.script).c_str(), script_->currentLine());
            exitCode = 1;
        } else {
            engine::Log::line("script: ", script_->stepCount(), " steps passed");
        }
    }
    // A race won just before the window closed (or a quit signal came) keeps
    // its result; the next run opens the window as this one leaves it.
    engine_->applicationQuit();
    savePlacement(window_->placement());
    if (options_.frames) std::printf("%s\n", stats.line().c_str());
    std::fflush(stdout);
    if (screenshotFailed_ && exitCode == 0) exitCode = 1;
    return exitCode;
}

} // namespace

int runGame(const Options& options) {
    int code = 0;
    {
        Game game(options);
        code = game.run();
    }
    engine::Application::setUrlHandler(nullptr);
    SDL_Quit();
    return code;
}

} // namespace app
