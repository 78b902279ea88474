#include "game/scenes/race_screen.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/focus_group.h"
#include "engine/ui/sprites.h"
#include "engine/ui/ui_system.h"
#include "game/content/models.h"
#include "game/content/sounds.h"
#include "game/content/track.h"
#include "game/content/ui_kit.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/settings_menu.h"
#include "game/kit/mount_gait.h"
#include "game/kit/palette_colour.h"
#include "game/kit/pointing_hand.h"
#include "game/kit/star_reveal.h"
#include "game/mount/choose_controls.h"
#include "game/mount/stamina_and_speed_controller.h"
#include "game/race/attack_reward.h"
#include "game/race/best_run.h"
#include "game/race/quest_manager.h"
#include "game/race/quest_open_close.h"
#include "game/race/race_map_item.h"
#include "game/race/tutorial.h"
#include "game/scenes/race_hud.h"
#include "game/scenes/settings_screen.h"

#include <cmath>
#include <functional>

using namespace engine;
using namespace uikit;

namespace scenes {

namespace {
// The result names the jockey set up in the menu.
std::string riddenBy() {
    std::string name = prefs::storedName(prefs::JockeyShownName);
    if (name.empty()) name = "Jockey";
    return "Ridden by " + name;
}
Ref<GameObject> hidden(GameObject& g) {
    g.setActive(false);
    return Ref<GameObject>(g);
}
// The click plays from one source on an object of its own that stays on: a
// button's other listeners often hide its panel (start, pause) before this
// one runs, and a hidden source plays nothing.
void clickSound(Button& b) {
    GameObject* clicks = findObject("ButtonClicks");
    if (!clicks) {
        clicks = &createObject("ButtonClicks");
        clicks->addComponent<AudioSource>(content::sound("click"));
    }
    Ref<AudioSource> source(clicks->getComponent<AudioSource>());
    b.onClick.add(b, [source] {
        if (AudioSource* s = source.get()) s->playOneShot(s->clip());
    });
}
// One bar: a dark track, the filled picture over it and an icon at its left end.
Image& bar(GameObject& parent, const std::string& name, const std::string& icon, Color colour,
           float y, float fill) {
    constexpr float kLength = 300.0f, kHeight = 24.0f;
    GameObject& row = group(parent, name, {{0.5f, 0.0f}, {0, y}, {kLength + 44.0f, 36.0f}});
    picture(row, name + "Icon", {{0.0f, 0.5f}, {16, 0}, {32, 32}}, icon, colour);
    picture(row, name + "Back", {{1.0f, 0.5f}, {-kLength * 0.5f, 0}, {kLength, kHeight}},
            "rounded_panel", colours::panel);
    Image& filled = picture(row, name + "Fill",
                            {{1.0f, 0.5f}, {-kLength * 0.5f, 0}, {kLength - 6.0f, kHeight - 6.0f}},
                            "rounded_panel", colour);
    filled.setFillMethod(FillMethod::Horizontal);
    filled.setFillAmount(fill);
    return filled;
}

// The stamina and speed bars, low in the middle between the steering and the
// speed buttons, where the eye already is while riding.
void buildRidingBars(GameObject& controls) {
    GameObject& bars = group(controls, "RidingBars", {{0.5f, 0.0f}, {0, 70}, {360, 90}});
    auto& c = bars.addComponent<StaminaAndSpeedController>();
    // Full stamina and the cruising share of top speed (9 of 15 m/s) to begin with.
    c.StaminaBar = Ref<Image>(bar(bars, "StaminaBar", "heart", colours::buttonGreen, 66, 1.0f));
    c.SpeedBar = Ref<Image>(bar(bars, "SpeedBar", "arrow_right", colours::button, 24, 0.6f));
}

// The keyboard and gamepad navigation of a panel, with what its back key does.
FocusGroup& navigation(GameObject& panel, std::function<void()> back) {
    FocusGroup& g = panel.addComponent<FocusGroup>();
    if (back) g.onCancel.add(g, std::move(back));
    return g;
}

// The jump button's icon: a rail with an arc over it.
void defineJumpIcon() {
    if (Sprites::exists("jump")) return;
    Sprites::define("jump", [](Vec2 p, Vec2 size) {
        const float side = std::min(size.x, size.y);
        const Vec2 q{(p.x - (size.x - side) * 0.5f) / side, (p.y - (size.y - side) * 0.5f) / side};
        const auto box = [&](float x0, float y0, float x1, float y1) {
            return q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1;
        };
        bool on = box(0.18f, 0.08f, 0.26f, 0.42f) || box(0.74f, 0.08f, 0.82f, 0.42f) ||
                  box(0.14f, 0.30f, 0.86f, 0.37f);
        // The arc from the left take-off to the right landing.
        const float dx = q.x - 0.5f, dy = q.y - 0.38f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (dy > 0.1f && r > 0.36f && r < 0.45f && q.x < 0.78f) on = true;
        // Its arrowhead, pointing down at the landing.
        const float ax = q.x - 0.86f, ay = q.y - 0.5f;
        if (ay < 0.12f && ay > -0.14f && std::abs(ax) < (ay + 0.14f) * 0.55f) on = true;
        return on ? Color::white() : Color{1, 1, 1, 0};
    });
}

// The race time, the level's best and "New best!" on the result screen, and
// the translucent ghost of the best ride.
void buildBestRun(QuestManager& q, GameObject& success) {
    BestRun& best = q.gameObject().addComponent<BestRun>();
    best.TimeText = Ref<Text>(label(success, "RaceTimeText", "",
                                    {{0.5f, 0.0f}, {-150, 150}, {280, 40}}, 28, colours::text));
    best.BestText = Ref<Text>(label(success, "BestTimeText", "",
                                    {{0.5f, 0.0f}, {150, 150}, {280, 40}}, 28, colours::gold));
    Text& badge = label(success, "NewBestText", "New best!", {{0.5f, 1.0f}, {270, -130}, {200, 50}},
                        32, colours::gold);
    best.NewBestBadge = hidden(badge.gameObject());

    GameObject& ghost = createObject("GhostRider");
    GhostRider& rider = ghost.addComponent<GhostRider>();
    const content::MountLook pale{.coat = {0.82f, 0.9f, 1.0f, 1},
                                  .mane = {0.95f, 0.97f, 1.0f, 1},
                                  .silks = {0.7f, 0.82f, 1.0f, 1},
                                  .cap = {1, 1, 1, 1},
                                  .size = 1.0f};
    GameObject& model = content::mountModel(ghost, pale);
    // See-through, so the ghost never hides the track or the player.
    for (MeshRenderer* r : model.getComponentsInChildren<MeshRenderer>(true))
        for (const auto& m : r->materials()) {
            Color c = m->color();
            c.a = 0.45f;
            m->setColor(c);
        }
    rider.model = Ref<GameObject>(model);
    ghost.addComponent<MountGait>().model = Ref<GameObject>(model);
}

// The back key's pause: a press of the pause button, so only while it is out.
std::function<void()> pressPause(QuestManager& q) {
    return [qm = Ref<QuestManager>(q)] {
        if (QuestManager* x = qm.get())
            if (Button* b = x->pauseBtn.get()) b->click();
    };
}

// A hand beside `control`, pointing up at it and nodding; hidden until its hint.
GameObject& handFor(GameObject& control, Vec2 at) {
    Image& hand = picture(control, "Hand", {{0.5f, 0.0f}, at, {64, 64}}, "hand", colours::gold);
    hand.gameObject().addComponent<PointingHand>().towards = {0.0f, 14.0f};
    hand.gameObject().setActive(false);
    return hand.gameObject();
}

// The tutorial: a layer over the race with the hint panel (text and next
// button); the hands live on the controls they point at, so they follow them
// wherever the controls are laid out.
void buildTutorial(GameObject& ui, QuestManager& q) {
    GameObject* controls = q.ControlPanel.get();
    GameObject* gameBtns = q.GameBtns.get();
    if (!controls || !gameBtns) return;
    auto control = [](GameObject& parent, const char* name) -> GameObject* {
        Transform* t = parent.transform().find(name);
        return t ? &t->gameObject() : nullptr;
    };
    // Both steering buttons come with one hint, so they share a group that
    // covers the controls exactly (their places do not change).
    GameObject& steer = group(*controls, "SteerBtns", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
    steer.getComponent<UiRect>()->stretch();
    for (const char* name : {"LeftBtn", "RightBtn"})
        if (GameObject* b = control(*controls, name)) b->transform().setParent(&steer.transform());

    GameObject& layer = group(ui, "TutorialPnl", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
    layer.getComponent<UiRect>()->stretch();
    auto& tutorial = layer.addComponent<Tutorial>();
    GameObject& info =
        panel(layer, "InfoPnl", {{0.5f, 1.0f}, {0, -190}, {820, 110}}, colours::panel);
    Text& text = label(info, "HintText", "", {{0.0f, 0.5f}, {300, 0}, {560, 96}}, 28, colours::text,
                       TextAnchor::MiddleLeft);
    text.setBestFit(true);
    Button& next = button(info, "TutorialNextBtn", "Next", {{1.0f, 0.5f}, {-110, 0}, {180, 72}},
                          colours::buttonGreen, 30);
    next.onClick.add(Ref<Tutorial>(tutorial), &Tutorial::Next);
    clickSound(next);
    // Keyboard and gamepad users see the next button selected; the back key
    // pauses as it does while riding, once the last hint has shown the button.
    navigation(info, pressPause(q)).first = Ref<Selectable>(next);
    info.setActive(false);
    tutorial.InfoPnl = Ref<GameObject>(info);
    tutorial.Discription = Ref<Text>(text);
    tutorial.NextBtn = Ref<Button>(next);

    struct Hint {
        GameObject* control;
        Vec2 hand; // from the control's bottom middle
        const char* text;
    };
    GameObject* left = control(steer, "LeftBtn");
    const Hint hints[5] = {
        {&steer,
         {40, 10},
         "Steer left and right with the arrows (keys Left and Right, or A and D)"},
        {control(*controls, "JumpBtn"), {50, 20}, "Jump the rods with this button (Space)"},
        {control(*controls, "SpeedBtn"),
         {40, 0},
         "Hold to speed up (P or Up): it uses stamina, the green bar"},
        {control(*controls, "EaseBtn"), {40, 10}, "Hold to ease off (E or Down)"},
        {control(*gameBtns, "PauseBtn"), {30, -40}, "The pause button stops the race"},
    };
    tutorial.ins.clear();
    for (const Hint& h : hints) {
        BtnsInfo b;
        b.Obj = h.control ? Ref<GameObject>(*h.control) : Ref<GameObject>();
        // The steering hint's hand points at the left button.
        GameObject* pointAt = h.control == &steer ? left : h.control;
        if (pointAt) b.animatedHand = Ref<GameObject>(handFor(*pointAt, h.hand));
        b.info = h.text;
        tutorial.ins.push_back(std::move(b));
    }
    q.TutorialPnl = hidden(layer);
}

// The goal tray is the counters panel: its toggle at the top left slides it
// off to the left and back.
void buildGoalTray(QuestManager& q) {
    GameObject* controls = q.ControlPanel.get();
    GameObject* tray = q.ScorePanel.get();
    if (!controls || !tray) return;
    static const std::shared_ptr<AnimatorController> slide = [] {
        auto g = std::make_shared<AnimatorController>("QuestTray");
        g->addState("Open", 1.0f, true)
            .addState("QuestSlide", 0.5f, false)
            .addState("QuestSlideR", 0.5f, false);
        return g;
    }();
    tray->addComponent<Animator>(slide);
    auto& mover = tray->addComponent<QuestTraySlide>();
    mover.openAt = tray->getComponent<UiRect>()->anchoredPosition();
    mover.closedAt = mover.openAt - Vec2(1300.0f, 0.0f);
    auto& toggle = tray->addComponent<questOpenClose>();
    toggle.questTray[0] = "arrow_left"; // open: the button puts it away to the left
    toggle.questTray[1] = "arrow_right";
    Button& b = iconButton(*controls, "QuestTrayBtn", "arrow_left",
                           {{0.0f, 1.0f}, {60, -100}, {64, 64}}, colours::buttonBlue);
    // The picture the tray swaps is the arrow on the button.
    b.setTargetGraphic(b.gameObject().transform().child(0)->gameObject().getComponent<Image>());
    b.onClick.add(Ref<questOpenClose>(toggle), &questOpenClose::OpenClose);
    clickSound(b);
    toggle.openCloseBtn = Ref<Button>(b);
}
} // namespace

void buildRaceScreen(QuestManager& q) {
    Ref<QuestManager> qm(q);
    GameObject& ui = canvas("RaceCanvas");

    // ---- in-race buttons ----
    // The screen from the back to the front: riding controls and counters,
    // hints, popups (countdown, "Perfect!"), then the panels over a shade.
    // The strip along the top edge is left free for the race's progress.
    GameObject& gameBtns = group(ui, "GameBtns", {{1.0f, 1.0f}, {-88, -100}, {100, 100}});
    Button& pause = iconButton(gameBtns, "PauseBtn", "pause", {{0.5f, 0.5f}, {0, 0}, {88, 88}},
                               colours::buttonBlue);
    pause.onClick.add(qm, &QuestManager::Pause);
    clickSound(pause);
    q.pauseBtn = Ref<Button>(pause);
    q.GameBtns = hidden(gameBtns);
    // While riding the keys ride; the back key pauses, as the button does.
    navigation(gameBtns, pressPause(q)).navigable = false;

    // ---- riding controls, with the counters over them ----
    // The counters ride with the controls: both appear at the start and go at the end.
    GameObject& controls = group(ui, "ControlPanel", {{0.5f, 0.5f}, {0, 0}, {1280, 720}});
    controls.getComponent<UiRect>()->stretch();
    // Each button means what its key means and shows that key's picture:
    // the arrows steer (left and right) and change speed (up speeds up, down
    // eases off), the rail-and-arc is Space's jump. All sit 40 units or more
    // inside the screen's edges and at least 120 across for a thumb; the
    // middle of the bottom edge is left for the stamina and speed bars.
    defineJumpIcon();
    holdAxis(controls, "LeftBtn", "arrow_left", {{0.0f, 0.0f}, {115, 115}, {140, 140}},
             "Horizontal", -1.0f);
    holdAxis(controls, "RightBtn", "arrow_right", {{0.0f, 0.0f}, {285, 115}, {140, 140}},
             "Horizontal", 1.0f);
    holdAxis(controls, "JumpBtn", "jump", {{1.0f, 0.0f}, {-120, 120}, {150, 150}}, "Jump", 1.0f);
    holdKey(controls, "SpeedBtn", "arrow_up", {{1.0f, 0.0f}, {-300, 250}, {120, 120}}, KeyCode::P);
    holdKey(controls, "EaseBtn", "arrow_down", {{1.0f, 0.0f}, {-300, 105}, {120, 120}}, KeyCode::E);
    buildRidingBars(controls);
    q.ControlPanel = hidden(controls);
    // in-race counters (top)
    GameObject& score =
        panel(controls, "ScorePanel", {{0.5f, 1.0f}, {-20, -100}, {940, 64}}, colours::panelGlass);
    q.ScorePanel = Ref<GameObject>(score);
    Text& placeText =
        label(score, "PlaceText", "", {{0.08f, 0.5f}, {0, 0}, {140, 56}}, 28, colours::gold);
    q.JumpCountText = label(score, "JumpCount", "", {{0.27f, 0.5f}, {0, 0}, {200, 56}}, 26);
    q.ExcellentCountText =
        label(score, "ExcellentCount", "", {{0.48f, 0.5f}, {0, 0}, {220, 56}}, 26);
    q.LapsCountText = label(score, "LapsCount", "", {{0.67f, 0.5f}, {0, 0}, {160, 56}}, 26);
    picture(score, "CoinIcon", {{0.79f, 0.5f}, {0, 0}, {36, 36}}, "coin", colours::gold);
    q.ExtraCoinsText = label(score, "ExtraCoins", "0", {{0.84f, 0.5f}, {0, 0}, {60, 56}}, 26);
    picture(score, "BoostIcon", {{0.91f, 0.5f}, {0, 0}, {34, 34}}, "arrow_up", colours::buttonBlue);
    q.BoostsText = label(score, "Boosts", "0", {{0.96f, 0.5f}, {0, 0}, {46, 56}}, 26);
    buildGoalTray(q);

    // ---- hints, under every popup and panel ----
    buildTutorial(ui, q);
    GameObject& stuck =
        panel(ui, "StuckHintPnl", {{0.5f, 1.0f}, {0, -270}, {620, 70}}, colours::panelGlass);
    Text& stuckText =
        label(stuck, "StuckHintText", "", {{0.5f, 0.5f}, {0, 0}, {600, 64}}, 30, colours::gold);
    StuckHint& hint = ui.addComponent<StuckHint>();
    hint.panel = hidden(stuck);
    hint.text = Ref<Text>(stuckText);

    // ---- countdown and popups ----
    Text& counter =
        label(ui, "CounterText", "", {{0.5f, 0.55f}, {0, 0}, {300, 220}}, 180, colours::gold);
    counter.gameObject().addComponent<AudioSource>(content::sound("tick"));
    counter.gameObject().setActive(false);
    q.CounterText = Ref<Text>(counter);
    Text& perfect = label(ui, "PerfectText", "Perfect!", {{0.5f, 0.62f}, {0, 0}, {600, 110}}, 80,
                          colours::gold);
    perfect.gameObject().addComponent<AudioSource>(content::sound("perfect")).playOnAwake = true;
    perfect.gameObject().setActive(false);
    q.PerfectPnlText = Ref<Text>(perfect);
    Text& floating =
        label(ui, "FloatingText", "", {{0.5f, 0.5f}, {0, 0}, {300, 80}}, 56, colours::gold);
    floating.gameObject().setActive(false);
    q.FloatingText = Ref<Text>(floating);

    // ---- instruction panel ----
    GameObject& instructions =
        panel(ui, "InstructionPanel", {{0.5f, 0.5f}, {0, 0}, {640, 500}}, colours::panel);
    label(instructions, "Title", "Race goals", {{0.5f, 1.0f}, {0, -50}, {600, 70}}, 46,
          colours::gold);
    q.JumpsToDoText =
        label(instructions, "JumpsToDo", "", {{0.5f, 1.0f}, {0, -120}, {600, 50}}, 32);
    q.PerfectsToGetText =
        label(instructions, "PerfectsToGet", "", {{0.5f, 1.0f}, {0, -170}, {600, 50}}, 32);
    q.opponentsText =
        label(instructions, "OpponentsText", "", {{0.5f, 1.0f}, {0, -220}, {600, 50}}, 32);
    label(instructions, "ChooseText", "Choose your controls", {{0.5f, 0.0f}, {0, 215}, {600, 40}},
          24);
    auto& chooser = instructions.addComponent<ChooseControls>();
    Ref<ChooseControls> choose(chooser);
    Button& buttons = button(instructions, "ButtonsBtn", "Buttons",
                             {{0.5f, 0.0f}, {-130, 155}, {220, 64}}, colours::buttonBlue);
    buttons.onClick.add(choose, &ChooseControls::ActivateTilt, false);
    clickSound(buttons);
    Button& tilt = button(instructions, "TiltBtn", "Tilt", {{0.5f, 0.0f}, {130, 155}, {220, 64}},
                          colours::buttonBlue);
    tilt.onClick.add(choose, &ChooseControls::ActivateTilt, true);
    clickSound(tilt);
    Button& start = button(instructions, "StartBtn", "Start", {{0.5f, 0.0f}, {0, 65}, {300, 76}},
                           colours::buttonGreen, 36);
    start.onClick.add(qm, &QuestManager::StartGame);
    clickSound(start);
    start.gameObject().setActive(false);
    chooser.StartBtn = Ref<GameObject>(start.gameObject());
    ui.addComponent<TiltSteering>();
    q.InstructionPanel = Ref<GameObject>(instructions);
    // Back from the goals is back home; Buttons is the first choice, Start
    // follows it.
    navigation(instructions, [qm] {
        if (QuestManager* x = qm.get()) x->GotoHome();
    }).order = {Ref<Selectable>(buttons), Ref<Selectable>(tilt), Ref<Selectable>(start)};
    // A control choice moves the selection on to Start, which it shows.
    for (Button* choice : {&buttons, &tilt})
        choice->onClick.add(*choice, [s = Ref<Button>(start)] {
            if (Button* b = s.get())
                if (auto* ui = UiSystem::find()) ui->select(b);
        });

    // ---- overlays: shade, pause, results ----
    q.nativePanel = hidden(cover(ui, "NativePanel", colours::shade));

    GameObject& pausePanel =
        panel(ui, "PausePanel", {{0.5f, 0.5f}, {0, 0}, {520, 450}}, colours::panel);
    label(pausePanel, "Title", "Paused", {{0.5f, 1.0f}, {0, -60}, {480, 80}}, 52);
    Button& resume = button(pausePanel, "ResumeBtn", "Resume", {{0.5f, 1.0f}, {0, -165}, {300, 76}},
                            colours::buttonGreen, 34);
    resume.onClick.add(qm, &QuestManager::Resume);
    clickSound(resume);
    q.resumeBtn = Ref<Button>(resume);
    Button& pauseSettings = button(pausePanel, "SettingsBtn", "Settings",
                                   {{0.5f, 1.0f}, {0, -260}, {300, 70}}, colours::button, 30);
    clickSound(pauseSettings);
    Button& pauseHome = button(pausePanel, "HomeBtn", "Home", {{0.5f, 1.0f}, {0, -350}, {300, 70}},
                               colours::buttonBlue, 30);
    pauseHome.onClick.add(qm, &QuestManager::GotoHome);
    clickSound(pauseHome);
    // Settings open in the pause panel's place and give it back when done.
    Ref<GameObject> pauseRef(pausePanel);
    SettingsMenu& settingsMenu = buildSettingsPanel(ui, [pauseRef] {
        if (GameObject* g = pauseRef.get()) g->setActive(true);
    });
    Ref<SettingsMenu> sm(settingsMenu);
    pauseSettings.onClick.add(pauseSettings, [sm, pauseRef] {
        if (GameObject* g = pauseRef.get()) g->setActive(false);
        if (SettingsMenu* s = sm.get()) s->Open();
    });
    q.pausePanel = hidden(pausePanel);
    // Back on the pause panel resumes, as Resume does (once it may).
    navigation(pausePanel, [qm] {
        if (QuestManager* x = qm.get())
            if (Button* b = x->resumeBtn.get()) b->click();
    }).first = Ref<Selectable>(resume);

    GameObject& success =
        panel(ui, "SuccessPanel", {{0.5f, 0.5f}, {0, 10}, {760, 620}}, colours::panel);
    // Top to bottom: the title, the stars, the score rows (their own panel,
    // shared with the lost race), the time and the best, the buttons.
    label(success, "Title", "Race won!", {{0.5f, 1.0f}, {0, -45}, {700, 70}}, 56, colours::gold);
    label(success, "JockeyName", riddenBy(), {{0.5f, 1.0f}, {0, -95}, {700, 26}}, 22);
    success.addComponent<AudioSource>(content::sound("win")).playOnAwake = true;
    GameObject& starRow = group(success, "Stars", {{0.5f, 1.0f}, {0, -148}, {360, 90}});
    auto& reveal = starRow.addComponent<StarReveal>();
    for (int i = 0; i < 3; ++i) {
        picture(starRow, "StarBack" + std::to_string(i),
                {{0.5f, 0.5f}, {(i - 1) * 110.0f, 0}, {90, 90}}, "star_outline", colours::gold);
        Image& s = picture(starRow, "Star" + std::to_string(i),
                           {{0.5f, 0.5f}, {(i - 1) * 110.0f, 0}, {90, 90}}, "star", colours::gold);
        s.gameObject().setActive(false);
        reveal.stars.emplace_back(s.gameObject());
    }
    Button& next = button(success, "NextLevelBtn", "Next level",
                          {{0.5f, 0.0f}, {150, 60}, {260, 72}}, colours::buttonGreen, 30);
    next.onClick.add(qm, &QuestManager::NextQuest);
    clickSound(next);
    q.nextLevelBtn = Ref<Button>(next);
    Button& successHome = button(success, "HomeBtn", "Home", {{0.5f, 0.0f}, {-150, 60}, {220, 72}},
                                 colours::buttonBlue, 30);
    successHome.onClick.add(qm, &QuestManager::GotoHome);
    clickSound(successHome);
    // Nothing plays videos on the desktop: the offer doubles the reward at once.
    Button& doubleReward = button(success, "DoubleRewardBtn", "Double coins",
                                  {{1.0f, 1.0f}, {-120, -60}, {200, 60}}, colours::button, 24);
    doubleReward.onClick.add(qm, &QuestManager::DoubleTheReward);
    clickSound(doubleReward);
    q.DblrwrdBtn = hidden(doubleReward.gameObject());
    buildBestRun(q, success);
    // A won race earns an attack for the enemy levels.
    AttackReward& reward = q.gameObject().addComponent<AttackReward>();
    reward.RewardText =
        Ref<Text>(label(success, "AttackRewardText", "", {{0.5f, 1.0f}, {-265, -140}, {220, 40}},
                        22, colours::gold));
    q.SuccessPanel = hidden(success);
    // Back from a result is on to the level map, where the road goes on.
    navigation(success, [qm] {
        if (QuestManager* x = qm.get()) x->NextQuest();
    }).first = Ref<Selectable>(next);

    GameObject& failure =
        panel(ui, "FailurePanel", {{0.5f, 0.5f}, {0, 10}, {760, 620}}, colours::panel);
    label(failure, "Title", "Race lost", {{0.5f, 1.0f}, {0, -45}, {700, 70}}, 56,
          colours::buttonRed);
    label(failure, "JockeyName", riddenBy(), {{0.5f, 1.0f}, {0, -95}, {700, 26}}, 22);
    failure.addComponent<AudioSource>(content::sound("fail")).playOnAwake = true;
    // Home, the level map and Retry side by side under the scores.
    Button& retry = button(failure, "RetryBtn", "Retry", {{0.5f, 0.0f}, {240, 60}, {220, 72}},
                           colours::buttonGreen, 30);
    retry.onClick.add(qm, &QuestManager::RetryQuest);
    clickSound(retry);
    Button& failureHome = button(failure, "HomeBtn", "Home", {{0.5f, 0.0f}, {-240, 60}, {220, 72}},
                                 colours::buttonBlue, 30);
    failureHome.onClick.add(qm, &QuestManager::GotoHome);
    clickSound(failureHome);
    Button& failureNext = button(failure, "NextLevelBtn", "Level map",
                                 {{0.5f, 0.0f}, {0, 60}, {220, 72}}, colours::button, 30);
    // A lost race records nothing: the level map, not the next level.
    failureNext.onClick.add(qm, &QuestManager::GotoLevelMap);
    clickSound(failureNext);
    q.FailurePanel = hidden(failure);
    navigation(failure, [qm] {
        if (QuestManager* x = qm.get()) x->GotoLevelMap();
    }).first = Ref<Selectable>(retry);

    // The result's rows: captions in one left-aligned column, figures in one
    // right-aligned column, the total under a rule; clear of the buttons.
    GameObject& scores = group(ui, "AllScoresPanel", {{0.5f, 0.5f}, {0, -5}, {560, 250}});
    auto line = [&](const char* name, const char* caption, float y) {
        label(scores, std::string(name) + "Caption", caption, {{0.0f, 1.0f}, {150, y}, {300, 36}},
              28, colours::text, TextAnchor::MiddleLeft);
        return Ref<Text>(label(scores, name, "", {{1.0f, 1.0f}, {-130, y}, {260, 36}}, 28,
                               colours::gold, TextAnchor::MiddleRight));
    };
    Ref<Text> placeScore = line("PlaceScore", "Place", -18);
    q.JumpScore = line("JumpScore", "Jumps", -56);
    q.ExcellentScore = line("ExcellentScore", "Perfects", -94);
    q.ExtraScore = line("ExtraScore", "Coins and boosts", -132);
    q.LevelScore = line("LevelScore", "Level bonus", -170);
    picture(scores, "TotalRule", {{0.5f, 1.0f}, {0, -196}, {560, 3}}, "rect", Color{1, 1, 1, 0.5f});
    q.TotalScore = line("TotalScore", "Total", -224);
    q.AllScoresPanel = hidden(scores);
    RacePlace& place = ui.addComponent<RacePlace>();
    place.live = Ref<Text>(placeText);
    place.result = placeScore;

    GameObject& rate =
        panel(ui, "RatePnl", {{0.5f, 0.5f}, {0, 0}, {600, 320}}, colours::panelLight);
    label(rate, "Question", "Enjoying Hoofbeat? Rate it!", {{0.5f, 1.0f}, {0, -80}, {560, 80}}, 34,
          colours::textDark);
    Button& rateNow = button(rate, "RateNowBtn", "Rate now", {{0.5f, 0.0f}, {-130, 70}, {220, 70}},
                             colours::buttonGreen, 28);
    rateNow.onClick.add(qm, &QuestManager::RateNow);
    clickSound(rateNow);
    Button& later = button(rate, "LaterBtn", "Later", {{0.5f, 0.0f}, {130, 70}, {220, 70}},
                           colours::buttonBlue, 28);
    later.onClick.add(qm, &QuestManager::NoToShopOrRate);
    clickSound(later);
    q.RatePnl = hidden(rate);
    navigation(rate, [qm] {
        if (QuestManager* x = qm.get()) x->NoToShopOrRate();
    }).first = Ref<Selectable>(later);
}

std::vector<Vec3> courseMapPoints(const Track& course, float startAt, float spacing) {
    std::vector<Vec3> points;
    const float lap = course.length();
    const int n = std::max(1, static_cast<int>(lap / std::max(1.0f, spacing)));
    for (int i = 1; i <= n; ++i)
        points.push_back(course.pointAt(startAt + lap * static_cast<float>(i) / n));
    return points;
}

void buildProgressBar(QuestManager& q, const std::vector<Vec3>& mapPoints, int trackNumber,
                      const std::vector<RacerMark>& racers) {
    GameObject* controls = q.ControlPanel.get();
    if (!controls || trackNumber < 0) return;
    // The bar rides with the controls (shown at the start, gone at the end),
    // across the top over the counters, in the strip the screen keeps for it.
    // It is one object with its markers right under it, so hiding it hides
    // everything of it.
    constexpr float kLength = RaceMapItem::kBarLength, kMargin = 30.0f;
    GameObject& bar =
        panel(*controls, "ProgressBar",
              {{0.5f, 1.0f}, {-20, -34}, {kLength + 2.0f * kMargin, 40.0f}}, colours::panelGlass);
    bar.getComponent<Image>()->setRaycastTarget(false);
    const float start = kMargin / (kLength + 2.0f * kMargin); // the markers' anchor
    picture(bar, "Line", {{0.5f, 0.5f}, {0, 0}, {kLength, 6.0f}}, "rounded_panel",
            Color{1.0f, 1.0f, 1.0f, 0.45f});
    picture(bar, "FinishPost", {{1.0f - start, 0.5f}, {0, 0}, {6.0f, 28.0f}}, "rect",
            colours::gold);

    // The map points as scene objects, shared by every racer's item.
    GameObject& pointsRoot = createObject("MapPoints");
    TrackInfo info;
    for (const Vec3& p : mapPoints) {
        GameObject& point = createObject("MapPoint", &pointsRoot.transform());
        point.transform().setPosition(p);
        info.MapPoints.emplace_back(point);
    }
    // Opponents first so the player's marker draws over them.
    std::vector<const RacerMark*> order;
    for (const RacerMark& r : racers)
        if (!r.player) order.push_back(&r);
    for (const RacerMark& r : racers)
        if (r.player) order.push_back(&r);
    int safeIndex = 0;
    for (const RacerMark* r : order) {
        if (!r->racer) continue;
        const float size = r->player ? 30.0f : 22.0f;
        // The marker sits on the bar's left end; the item slides it along.
        Image& marker =
            picture(bar, r->racer->name() + "Marker", {{start, 0.5f}, {0, 0}, {size, size}},
                    "circle", r->player ? colours::text : r->silks);
        // The silks' colour, or a colour-safe one when the player asks for it.
        Image& silks = r->player ? picture(marker.gameObject(), "Silks",
                                           {{0.5f, 0.5f}, {0, 0}, {22, 22}}, "circle", r->silks)
                                 : marker;
        PaletteColour& palette = silks.gameObject().addComponent<PaletteColour>();
        palette.normal = r->silks;
        palette.safeIndex = safeIndex++;
        picture(marker.gameObject(), "Cap", {{0.5f, 0.5f}, {0, 0}, {10, 10}}, "circle", r->cap);
        marker.gameObject().setActive(false); // shown by its item once its racer races
        auto& item = r->racer->addComponent<RaceMapItem>();
        item.MapIcon = Ref<Image>(marker);
        item.CurrentTrack = trackNumber;
        if (static_cast<int>(item.Tracks.size()) <= trackNumber)
            item.Tracks.resize(static_cast<std::size_t>(trackNumber) + 1);
        item.Tracks[static_cast<std::size_t>(trackNumber)] = info;
    }
}

} // namespace scenes
