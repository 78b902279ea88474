// The main menu: the menu panels over a paddock, the jockey setup, the mount
// shop of each mode and the daily and timed bonuses.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/focus_group.h"
#include "game/content/front_end_art.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/ui_kit.h"
#include "game/frontend/inappurchase.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/music_box.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/reward_claims.h"
#include "game/frontend/set_up_jockey.h"
#include "game/frontend/settings_menu.h"
#include "game/kit/reward_package.h"
#include "game/scenes/common.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"
#include "game/scenes/settings_screen.h"
#include "game/scenes/stable.h"

using namespace engine;
using namespace uikit;

namespace {

// The store pages; a release build points them at the real listings.
constexpr const char* kAppPage = "https://hoofbeat.example.com/store/app";
constexpr const char* kDeveloperPage = "https://hoofbeat.example.com/store/developer";

// Where each stage stands in the world, far enough apart that no camera
// sees another stage.
constexpr float kRaceStageX = 100.0f;
constexpr float kShowStageX = 200.0f;
constexpr float kJockeyStageX = -100.0f;
// Also places each stage's ground: a 60 m plane centred two spacings past the first mount. The
// race ground runs from x = 84 to 144 and the show ground from 184 to 244, so they do not meet. A
// fifth race mount would stand at 128, still on the grass.
constexpr float kMountSpacing = 7.0f;

// The icon picture of a button made by iconButton (its first child).
Image* iconOf(Button& b) {
    // Looks at the children only, because the button's own Image is its round backing. Gives null
    // when no child has a picture, so callers test the result.
    for (Transform* child : b.transform().children())
        if (Image* img = child->gameObject().getComponent<Image>()) return img;
    return nullptr;
}

// Hands its argument back so that a panel can be made and hidden in one expression. Callers go on
// adding children to the panel while it is inactive.
GameObject& hidden(GameObject& g) {
    g.setActive(false);
    return g;
}

// The listener keeps a Ref instead of the reference itself and asks it again on each click, so a
// target that is gone by then is simply skipped.
void hideOnClick(Button& b, GameObject& target) {
    Ref<GameObject> t(target);
    b.onClick.add(b, [t] {
        if (GameObject* g = t.get()) g->setActive(false);
    });
}

GameObject& camera(const std::string& name, Transform* parent, Vec3 at, Vec3 lookAt,
                   Color background) {
    // The position has to be set before lookAt, which turns the camera from where it stands. The
    // 50 degree view is a starting value that a caller may change afterwards, as the menu camera
    // does.
    GameObject& cam = createObject(name, parent);
    cam.transform().setPosition(at);
    cam.transform().lookAt(lookAt);
    Camera& c = cam.addComponent<Camera>();
    c.setFieldOfView(50.0f);
    c.backgroundColor = background;
    return cam;
}

void stage(GameObject& parent, const std::string& name, float x, float width) {
    content::part(parent, name, "plane", content::ground("grass", width / 4.0f), {x, 0, 0},
                  {width, 1, 24});
}

Text& dayCaption(GameObject& parent, const std::string& name, const std::string& text, float y,
                 int size) {
    return label(parent, name, text, {{0.5f, 0.5f}, {0, y}, {130, 30}}, size, colours::textDark);
}

// The keyboard and gamepad navigation of a panel, with what its back key does.
FocusGroup& navigation(GameObject& panel, std::function<void()> back) {
    // An empty function is allowed and adds no listener, which the main panel uses to leave its
    // back key to the menu. The group is returned so that the caller can set its order or first
    // selection.
    FocusGroup& g = panel.addComponent<FocusGroup>();
    if (back) g.onCancel.add(g, std::move(back));
    return g;
}

std::function<void()> showOnly(std::initializer_list<GameObject*> hide,
                               std::initializer_list<GameObject*> show) {
    // The two initializer lists end with this call, so their pointers are copied into Refs that
    // the returned function owns. It can then be stored in several listeners and run much later.
    // Hiding comes before showing, so an object named in both lists ends up shown. Either list may
    // be empty.
    std::vector<Ref<GameObject>> off(hide.begin(), hide.end()), on(show.begin(), show.end());
    return [off, on] {
        for (const auto& r : off)
            if (GameObject* g = r.get()) g->setActive(false);
        for (const auto& r : on)
            if (GameObject* g = r.get()) g->setActive(true);
    };
}

// "1 Gem", "2 Gems": a reward's amount with its unit in the right number.
std::string amountCaption(int amount, const std::string& unit) {
    std::string u = unit;
    // Only an amount of exactly 1 loses the final letter: 1 with "Gems" gives "1 Gem", while 0 or
    // 5 keep the plural. The size test stops a unit of a single letter from becoming empty.
    if (amount == 1 && u.size() > 1 && (u.back() == 's' || u.back() == 'S')) u.pop_back();
    return std::to_string(amount) + " " + u;
}

// ---- the menu -----------------------------------------------------------------

struct Menu {
    // Must be set before any panel builder runs, since each of them dereferences it without a
    // test. The struct owns nothing; the scene's objects do.
    MainMenu* menu = nullptr;
    GameObject* root = nullptr;
    GameObject* canvas = nullptr;
    GameObject* prompts = nullptr;
};

void paddock() {
    // A round paddock before the stable block, in open country to the hills;
    // the stages of the shop and the jockey setup stand out in the same fields.
    scenes::sun({42, -35, 0}, {1.0f, 0.95f, 0.85f, 1}, {0.50f, 0.50f, 0.50f, 1},
                {0.78f, 0.85f, 0.92f, 1}, 120.0f, 900.0f);
    GameObject& paddock = createObject("Paddock");
    // Five centimetres below the stages' own grass, so the planes do not flicker where they
    // overlap. Centred at x = 50 and 500 m wide, it reaches from -200 to 300 and so lies under the
    // jockey stage at -100 as well as the show stage at 200.
    content::part(paddock, "Fields", "plane", content::ground("grass", 100.0f), {50, -0.05f, 0},
                  {500, 1, 500});
    stage(paddock, "Grass", 0.0f, 60.0f);
    content::HorizonLook far;
    far.centre = {50, 0, 0};
    far.innerRadius = 250.0f;
    far.hillsRadius = 430.0f;
    far.hillHeight = 32.0f;
    far.seed = 5u;
    content::horizonScenery(far);
    content::stableFront(paddock, {-5.0f, 0, 13.0f}, 0.0f);
    content::paddockFence(paddock, {-2.0f, 0, 3.0f}, 17.0f, 180.0f, 20.0f);
    // The size comes from the tree's position instead of a random number, so the paddock looks the
    // same each time. It stays from 6 up to just under 9: the tree at (9, 19) gives 3.33 + 19 =
    // 22.33, which leaves 1.33 after taking out threes, so its size is 7.33.
    for (const Vec3& t : {Vec3{-19, 0, 16}, Vec3{9, 0, 19}, Vec3{14, 0, 9}, Vec3{-22, 0, -6},
                          Vec3{-12, 0, -19}, Vec3{20, 0, -14}, Vec3{-30, 0, 24}})
        content::roundTree(paddock, t, 6.0f + std::fmod(std::abs(t.x * 0.37f + t.z), 3.0f));

    content::MountLook bay;
    GameObject& a = createObject("PaddockHorse1", &paddock.transform());
    a.transform().setPosition({-3.2f, 0, 2.0f});
    a.transform().setEulerAngles({0, 140, 0});
    content::mountModel(a, bay);
    // A second look is made so that the first horse keeps the default one. Only the coat and the
    // silks differ.
    content::MountLook grey;
    grey.coat = {0.78f, 0.78f, 0.76f, 1};
    grey.silks = {0.15f, 0.35f, 0.85f, 1};
    GameObject& b = createObject("PaddockHorse2", &paddock.transform());
    b.transform().setPosition({-6.4f, 0, 5.0f});
    b.transform().setEulerAngles({0, 110, 0});
    content::mountModel(b, grey);
}

// Has to run before the other panel builders, because several of them read menu.MainPanel to know
// where their way back leads. The sound and settings buttons are put on the canvas instead of the
// panel, so they stay in view when another panel takes its place.
void mainPanel(Menu& m, GameObject& ui) {
    MainMenu& menu = *m.menu;
    GameObject& p = panel(ui, "MainPanel", {{0.75f, 0.5f}, {0, -10}, {470, 560}});
    menu.MainPanel = p;
    label(p, "Title", "Hoofbeat", {{0.5f, 1.0f}, {0, -55}, {440, 80}}, 60, colours::gold);
    Button& playBtn = button(p, "PlayBtn", "Play", {{0.5f, 1.0f}, {0, -138}, {360, 74}},
                             colours::buttonGreen, 38);
    playBtn.onClick.add(menu, &MainMenu::play);
    button(p, "LevelMapBtn", "Level map", {{0.5f, 1.0f}, {0, -218}, {360, 62}})
        .onClick.add(menu, &MainMenu::GoToLevelSelection);
    button(p, "DemoBtn", "Quick race", {{0.5f, 1.0f}, {0, -288}, {360, 62}}, colours::buttonBlue)
        .onClick.add(menu, &MainMenu::playDemo);
    Button& bonus =
        button(p, "BonusBtn", "Bonuses", {{0.5f, 1.0f}, {0, -358}, {360, 62}}, colours::buttonBlue);
    // The stable yard, where the rider walks, rides and plays with the dog.
    button(p, "YardBtn", "Stable yard", {{0.5f, 1.0f}, {0, -428}, {360, 62}}, colours::buttonGreen)
        .onClick.add(menu, [] { engine::loadScene("Start"); });
    // The bonus panel opens over the menu in the main panel's place.
    Ref<MainMenu> mm(menu);
    // The bonus panel has not been built yet when this listener is added. It is looked up through
    // the menu at the moment of the click, which is why bonusPanel can fill it in later.
    bonus.onClick.add(bonus, [mm] {
        if (MainMenu* x = mm.get()) {
            if (GameObject* g = x->getBonusPnl.get()) g->setActive(true);
            if (GameObject* g = x->MainPanel.get()) g->setActive(false);
        }
    });
    // The three small buttons share this height. Their widths of 130, 120 and 110 around x = -150,
    // -10 and 120 leave 15 units between neighbours, so widening one means moving the others.
    const float row = -505.0f;
    Button& nameBtn =
        button(p, "NameBtn", "Name", {{0.5f, 1.0f}, {-150, row}, {130, 60}}, colours::button, 26);
    nameBtn.onClick.add(menu, &MainMenu::ChangeName);
    // The name panel takes the main panel's place, showing the name the
    // player goes by: the one typed here, else the jockey's.
    nameBtn.onClick.add(menu, [mm] {
        MainMenu* x = mm.get();
        if (!x) return;
        if (GameObject* g = x->MainPanel.get()) g->setActive(false);
        // Only an empty text is filled in, so opening the panel again does not replace a typed
        // name with the jockey's.
        if (Text* t = x->PlayerName.get(); t && t->text().empty())
            t->setText(prefs::storedName(prefs::JockeyName));
    });
    button(p, "RateBtn", "Rate", {{0.5f, 1.0f}, {-10, row}, {120, 60}}, colours::button, 26)
        .onClick.add(menu, &MainMenu::rateUrl);
    button(p, "MoreGamesBtn", "More", {{0.5f, 1.0f}, {120, row}, {110, 60}}, colours::button, 26)
        .onClick.add(menu, &MainMenu::moregames);
    Button& sound = iconButton(ui, "SoundBtn", "speaker_on", {{0.0f, 1.0f}, {70, -70}, {90, 90}},
                               colours::buttonBlue);
    // Only the main panel's back key starts the way out (the menu's own
    // back-key check); the sound toggle outside the panel is in its order.
    FocusGroup& nav = navigation(p, nullptr);
    // The order follows the panel's children as they were created, and labels are passed over
    // because they have no Button. A button added to the panel after this loop would be missing
    // from the keys' order; one added before it joins by itself.
    for (Transform* child : p.transform().children())
        if (Button* b = child->gameObject().getComponent<Button>()) nav.order.emplace_back(*b);
    nav.order.emplace_back(sound);
    // The toggle's picture is its speaker icon, not the round backing.
    if (Image* icon = iconOf(sound)) {
        sound.setTargetGraphic(icon);
        // The button is made with the sounding speaker, so its picture has to be corrected here
        // when the game comes back to the menu with the volume already at zero.
        if (AudioListener::volume() <= 0.0f) icon->setSprite("speaker_off");
    }
    menu.volumeBtn = sound;
    menu.volImg = {"speaker_off", "speaker_on"};
    sound.onClick.add(menu, &MainMenu::triggerAudio);

    // Settings open in the main panel's place and give it back when done.
    Button& settingsBtn = iconButton(ui, "SettingsBtn", "gear",
                                     {{0.0f, 1.0f}, {180, -70}, {90, 90}}, colours::buttonBlue);
    if (Image* icon = iconOf(settingsBtn)) settingsBtn.setTargetGraphic(icon);
    nav.order.emplace_back(settingsBtn);
    Ref<GameObject> mainPanelRef(p);
    // The function passed in is what brings the main panel back, so the settings code needs no
    // knowledge of this menu. It holds a Ref to the panel and does nothing if the panel is gone.
    SettingsMenu& settingsMenu = scenes::buildSettingsPanel(ui, [mainPanelRef] {
        if (GameObject* g = mainPanelRef.get()) g->setActive(true);
    });
    Ref<SettingsMenu> sm(settingsMenu);
    // The two halves belong together: this click hides the main panel and opens the settings, and
    // the function given to buildSettingsPanel shows the panel again. Hiding it here without that
    // function would leave the player with no menu.
    settingsBtn.onClick.add(settingsBtn, [sm, mainPanelRef] {
        if (GameObject* g = mainPanelRef.get()) g->setActive(false);
        if (SettingsMenu* s = sm.get()) s->Open();
    });
}

void characterPanel(Menu& m, GameObject& ui) {
    MainMenu& menu = *m.menu;
    GameObject& p = hidden(panel(ui, "ChoosePlayerPnl", {{0.5f, 0.5f}, {0, 0}, {900, 460}}));
    menu.ChoosePlayerPnl = p;
    label(p, "ChoosePlayerTitle", "Choose your rider", {{0.5f, 1.0f}, {0, -55}, {800, 70}}, 46);
    menu.playerImage = {"rider_1", "rider_2", "rider_3"};
    // Entry i of this table, of the names below and of menu.playerImage all describe the same
    // rider, so the three lists must keep one order. A fourth rider needs an entry in each, and a
    // longer loop.
    void (MainMenu::*choose[3])() = {&MainMenu::ChoosePlayer1, &MainMenu::ChoosePlayer2,
                                     &MainMenu::ChoosePlayer3};
    const char* names[3] = {"Red", "Blue", "Green"};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "Player" + std::to_string(i + 1) + "Btn";
        // The riders stand at x = -270, 0 and 270. With tiles 230 wide this leaves 40 units
        // between them and keeps the row centred.
        GameObject& slot =
            group(p, id, {{0.5f, 0.45f}, {(static_cast<float>(i) - 1.0f) * 270.0f, 0}, {230, 230}});
        slot.addComponent<Image>("rounded_panel", colours::panelLight);
        Button& b = slot.addComponent<Button>();
        picture(slot, id + "Picture", {{0.5f, 0.55f}, {0, 0}, {180, 180}},
                menu.playerImage[static_cast<std::size_t>(i)]);
        label(slot, id + "Text", names[i], {{0.5f, 0.0f}, {0, 22}, {200, 36}}, 28,
              colours::textDark);
        // Picking a rider leads on to the mode choice, through the jockey
        // setup the first time.
        b.onClick.add(menu, choose[i]);
        b.onClick.add(menu, &MainMenu::ChooseGame);
    }
    GameObject* main = menu.MainPanel.get();
    // One function serves both the home icon and the back key, so the two ways out cannot drift
    // apart. Each listener gets its own copy.
    const auto back = showOnly({&p}, {main});
    Button& backBtn = iconButton(p, "PlayerBackBtn", "home", {{0.0f, 1.0f}, {55, -55}, {70, 70}},
                                 colours::buttonBlue);
    backBtn.onClick.add(backBtn, back);
    navigation(p, back);
}

void modePanel(Menu& m, GameObject& ui) {
    MainMenu& menu = *m.menu;
    GameObject& p = hidden(panel(ui, "chooseGame", {{0.5f, 0.5f}, {0, 0}, {900, 460}}));
    menu.chooseGame = p;
    label(p, "ChooseGameTitle", "Choose a mode", {{0.5f, 1.0f}, {0, -55}, {800, 70}}, 46);
    // The chosen rider; pressing it goes back to the rider choice.
    GameObject& rider = group(p, "SelectGameBtn", {{0.5f, 0.45f}, {-290, 0}, {200, 200}});
    rider.addComponent<Image>("rider_1");
    Button& riderBtn = rider.addComponent<Button>();
    riderBtn.onClick.add(menu, &MainMenu::play);
    menu.SelectGameBtn = riderBtn;
    Button& race =
        button(p, "RaceBtn", "Race", {{0.5f, 0.45f}, {0, 0}, {230, 120}}, colours::buttonGreen, 40);
    race.onClick.add(menu, &MainMenu::ChooseRace);
    Button& show = button(p, "ShowBtn", "Show", {{0.5f, 0.45f}, {260, 0}, {230, 120}},
                          colours::buttonBlue, 40);
    // The show mode opens when its level is passed (level progression
    // stores "Show"); a game finished to the end opens it as well.
    if (Prefs::getInt(prefs::GameEnd) == 1 && Prefs::getInt(prefs::Show) != 1)
        Prefs::setInt(prefs::Show, 1);
    // The button and the note below read the stored value once, while the scene is built, so the
    // grant above must come first. The two tests are exact opposites: here either the button can
    // be pressed or the note is visible, not both.
    show.setInteractable(Prefs::getInt(prefs::Show) == 1);
    show.onClick.add(menu, &MainMenu::ChooseShow);
    menu.ShowBtn = show;
    Text& lockNote =
        label(p, "ShowLockedText",
              "Pass level " + std::to_string(LevelManger::kShowModeLevel) + " to open the show",
              {{0.5f, 0.45f}, {260, -95}, {250, 60}}, 20);
    lockNote.gameObject().setActive(Prefs::getInt(prefs::Show) != 1);
    Button& back = iconButton(p, "ModeBackBtn", "home", {{0.0f, 1.0f}, {55, -55}, {70, 70}},
                              colours::buttonBlue);
    Ref<MainMenu> mm(menu);
    // Goes straight to the main panel and skips the rider choice, unlike the back key below. The
    // menu is reached through a Ref, and both panels are looked up when the icon is pressed.
    back.onClick.add(back, [mm] {
        if (MainMenu* x = mm.get()) {
            if (GameObject* g = x->chooseGame.get()) g->setActive(false);
            if (GameObject* g = x->MainPanel.get()) g->setActive(true);
        }
    });
    // The back key goes one screen back: to the rider choice.
    navigation(p, [mm] {
        if (MainMenu* x = mm.get()) {
            if (GameObject* g = x->chooseGame.get()) g->setActive(false);
            // The same call as pressing the rider's picture, so both lead to the same place. The
            // mode panel is hidden first, so the two panels do not lie over each other.
            x->play();
        }
    }).first = Ref<Selectable>(race);
}

void namePanel(Menu& m, GameObject& ui) {
    MainMenu& menu = *m.menu;
    GameObject& p = hidden(panel(ui, "NamePnl", {{0.5f, 0.5f}, {0, 0}, {700, 330}}));
    menu.NamePnl = p;
    label(p, "NameTitle", "Your name", {{0.5f, 1.0f}, {0, -50}, {600, 60}}, 40);
    // The jockey setup's name field uses the same limit, so a name that fits in one also fits in
    // the other.
    InputField& field =
        inputField(p, "NameField", {{0.5f, 0.55f}, {0, 0}, {560, 70}}, int(prefs::kNameLimit));
    // The menu keeps the field's own Text, not a copy of its contents. This is the text that the
    // Name button tests for being empty and fills with the jockey's name.
    menu.PlayerName = field.textComponent();
    Button& save =
        button(p, "SaveNameBtn", "Save", {{0.5f, 0.0f}, {0, 60}, {240, 70}}, colours::buttonGreen);
    save.onClick.add(menu, &MainMenu::SaveName);
    GameObject* main = menu.MainPanel.get();
    // A second listener beside SaveName, which only shows the main panel again. Its hide list is
    // empty, so it does not close the name panel itself.
    save.onClick.add(save, showOnly({}, {main}));
    // The back key leaves without saving.
    navigation(p, showOnly({&p}, {main}));
}

// The reward screens: seven days of the calendar and two timed gifts.
void bonusPanel(Menu& m, GameObject& ui, GameObject& prompts) {
    MainMenu& menu = *m.menu;
    // Under the sound button's corner, not over it.
    GameObject& p = hidden(panel(ui, "getBonusPnl", {{0.5f, 0.5f}, {0, -22}, {1100, 540}}));
    menu.getBonusPnl = p;
    label(p, "BonusTitle", "Daily bonus", {{0.5f, 1.0f}, {0, -45}, {800, 60}}, 42, colours::gold);

    // What a claim shows: the prize and its message.
    GameObject& reward = hidden(panel(prompts, "RewardPnl", {{0.5f, 0.5f}, {0, 0}, {560, 380}},
                                      Color{0.18f, 0.24f, 0.36f, 1.0f}));
    Image& prize = picture(reward, "RewardPicture", {{0.5f, 0.62f}, {0, 0}, {130, 130}}, "gem");
    Text& message =
        label(reward, "RewardText", "", {{0.5f, 0.35f}, {0, 0}, {520, 60}}, 36, colours::gold);
    hideOnClick(button(reward, "RewardOkBtn", "OK", {{0.5f, 0.0f}, {0, 55}, {200, 66}},
                       colours::buttonGreen),
                reward);

    GameObject& daily = group(p, "DailyRewards", {{0.5f, 0.62f}, {0, 0}, {1060, 210}});
    DailyRewards& calendar = daily.addComponent<DailyRewards>();
    calendar.dayKey = std::string(prefs::DailyRewardDay);
    calendar.indexKey = std::string(prefs::DailyRewardIndex);
    auto coins = [](int amount) {
        return rewards::Reward{.unit = "coins", .amount = amount, .picture = "coin"};
    };
    auto gems = [](int amount) {
        return rewards::Reward{.unit = "Gems", .amount = amount, .picture = "gem"};
    };
    // Needs one entry for each day up to DailyRewards::kDays, because the loop below reads days[d
    // - 1] without a test. Captions and pictures are taken from these entries, so changing a prize
    // here changes its tile too.
    calendar.days = {coins(100), gems(1), coins(200), gems(2), coins(300), gems(3), gems(5)};
    for (int d = 1; d <= DailyRewards::kDays; ++d) {
        const std::string id = "Day" + std::to_string(d) + "Btn";
        const rewards::Reward& r = calendar.days[static_cast<std::size_t>(d - 1)];
        // Day 4 is the middle of the row. Day 1 lands at x = -450 and day 7 at 450, and with tiles
        // 138 wide the outer edges reach 519, just inside the 530 on either side of the 1060 wide
        // group.
        GameObject& tile = group(
            daily, id, {{0.5f, 0.5f}, {(static_cast<float>(d) - 4.0f) * 150.0f, 0}, {138, 200}});
        tile.addComponent<Image>("rounded_panel", colours::panelLight);
        Button& b = tile.addComponent<Button>();
        // collect receives the day counted from 1, while the buttons and marks collected in this
        // loop are lists counted from 0: day 3 has its button at index 2.
        b.onClick.add(calendar, &DailyRewards::collect, d);
        calendar.dayButtons.emplace_back(b);
        dayCaption(tile, id + "Day", "Day " + std::to_string(d), 72, 26);
        picture(tile, id + "Picture", {{0.5f, 0.5f}, {0, 6}, {70, 70}}, r.picture);
        dayCaption(tile, id + "Amount", amountCaption(r.amount, r.unit), -62, 24);
        // The claimed mark sits on the prize's corner, clear of both captions.
        Image& done = picture(tile, id + "Done", {{0.5f, 0.5f}, {40, -14}, {44, 44}}, "check",
                              colours::buttonGreen);
        done.gameObject().setActive(false);
        // One mark is added per day in the same round as its button, so both lists share an index.
        // Skipping a day in one of them would put the later marks on the wrong tiles.
        calendar.claimedMarks.emplace_back(done.gameObject());
    }
    calendar.status = label(p, "DailyStatus", "", {{0.5f, 0.38f}, {0, 0}, {800, 40}}, 28);
    // The calendar and the showing of the prize are separate components. The calendar raises
    // onClaim, and this one answers it with the panel, picture and text it is given here. Its
    // fields are filled before the listener is added.
    DailyRewardClaim& dailyClaim = daily.addComponent<DailyRewardClaim>();
    dailyClaim.rewardPanel = reward;
    dailyClaim.rewardImage = prize;
    dailyClaim.rewardText = message;
    dailyClaim.calendar = calendar;
    calendar.onClaim.add(dailyClaim, &DailyRewardClaim::Claim);

    label(p, "GiftsTitle", "Gifts", {{0.12f, 0.2f}, {0, 0}, {200, 50}}, 36, colours::gold);
    GameObject& gifts = group(p, "TimedRewards", {{0.55f, 0.2f}, {0, 0}, {700, 150}});
    TimedRewards& timed = gifts.addComponent<TimedRewards>();
    // The second gift pays three times as much as the first, 150 coins against 50, but its
    // interval is four times as long. Each has its own preference key, so the two are timed apart;
    // sharing a key would tie them together.
    const struct {
        int amount;
        std::int64_t every;
        std::string_view key;
    } slots[2] = {{50, 3600, prefs::TimedRewardAt1}, {150, 4 * 3600, prefs::TimedRewardAt2}};
    for (int i = 0; i < 2; ++i) {
        const std::string id = "Gift" + std::to_string(i + 1) + "Btn";
        Button& b =
            button(gifts, id, "", {{0.5f, 0.5f}, {(i == 0 ? -170.0f : 170.0f), 0}, {300, 110}},
                   colours::button);
        picture(b.gameObject(), id + "Picture", {{0.0f, 0.5f}, {55, 0}, {70, 70}}, "coin");
        label(b.gameObject(), id + "Amount", std::to_string(slots[i].amount) + " coins",
              {{0.6f, 0.7f}, {0, 0}, {190, 40}}, 28);
        Text& clock =
            label(b.gameObject(), id + "Timer", "", {{0.6f, 0.3f}, {0, 0}, {190, 36}}, 26);
        // Gifts are counted from 0 here, unlike the calendar's days, which are counted from 1.
        b.onClick.add(timed, &TimedRewards::collect, i);
        // Added in the order of i, so the number given to collect above matches the place in this
        // list. The button and its clock text go in with the reward, so that a slot has all it
        // needs to show its own state.
        timed.slots.push_back({{"coins", slots[i].amount, "coin"},
                               slots[i].every,
                               std::string(slots[i].key),
                               Ref<Button>(b),
                               Ref<Text>(clock)});
    }
    TimedRewardClaim& timedClaim = gifts.addComponent<TimedRewardClaim>();
    timedClaim.rewardPanel = reward;
    timedClaim.rewardImage = prize;
    timedClaim.rewardText = message;
    timedClaim.timers = timed;
    timed.onClaim.add(timedClaim, &TimedRewardClaim::Claim);

    iconButton(p, "BonusCloseBtn", "close", {{1.0f, 1.0f}, {-45, -45}, {70, 70}},
               colours::buttonRed)
        .onClick.add(menu, &MainMenu::ExitPnl);
    // The close button and the back key make the same call, so leaving the panel works the same
    // either way.
    navigation(p, [mm = Ref<MainMenu>(menu)] {
        if (MainMenu* x = mm.get()) x->ExitPnl();
    });
    // Hides the prize and shows nothing, because the bonus panel is still there underneath. Its OK
    // button does the same through hideOnClick.
    navigation(reward, showOnly({&reward}, {}));
}

void prompts(Menu& m, GameObject& ui) {
    MainMenu& menu = *m.menu;
    GameObject& rate = hidden(panel(ui, "Rate", {{0.5f, 0.5f}, {0, 0}, {640, 330}}));
    menu.Rate = rate;
    label(rate, "RateText", "Enjoying Hoofbeat? Rate it!", {{0.5f, 1.0f}, {0, -80}, {600, 60}}, 36);
    button(rate, "RateNowBtn", "Rate now", {{0.5f, 0.0f}, {-140, 70}, {240, 70}},
           colours::buttonGreen)
        .onClick.add(menu, &MainMenu::RateNow);
    Button& rateLater = button(rate, "RateLaterBtn", "Later", {{0.5f, 0.0f}, {140, 70}, {240, 70}});
    rateLater.onClick.add(menu, &MainMenu::Ratelater);
    GameObject* main = menu.MainPanel.get();
    // Back from the rate prompt is back to the menu; Later goes on to the
    // exit question.
    navigation(rate, showOnly({&rate}, {main})).first = Ref<Selectable>(rateLater);

    GameObject& exit = hidden(panel(ui, "Exit", {{0.5f, 0.5f}, {0, 0}, {640, 330}}));
    menu.Exit = exit;
    label(exit, "ExitText", "Leave the game?", {{0.5f, 1.0f}, {0, -80}, {600, 60}}, 40);
    button(exit, "ExitYesBtn", "Yes", {{0.5f, 0.0f}, {-140, 70}, {240, 70}}, colours::buttonRed)
        .onClick.add(menu, &MainMenu::Exityes);
    Button& no =
        button(exit, "ExitNoBtn", "No", {{0.5f, 0.0f}, {140, 70}, {240, 70}}, colours::buttonGreen);
    no.onClick.add(menu, &MainMenu::ExitNo);
    // The back key counts as No, and No is also the first selection, so pressing a key without
    // looking keeps the player in the game.
    navigation(exit, [mm = Ref<MainMenu>(menu)] {
        if (MainMenu* x = mm.get()) x->ExitNo();
    }).first = Ref<Selectable>(no);

    // The second rate prompt shows by itself; it closes either way.
    GameObject& again = hidden(panel(ui, "RateUs2", {{0.5f, 0.5f}, {0, 0}, {640, 330}}));
    menu.RateUs2 = again;
    label(again, "RateUs2Text", "Like the races? Rate Hoofbeat!",
          {{0.5f, 1.0f}, {0, -80}, {600, 60}}, 34);
    Button& now = button(again, "RateUs2NowBtn", "Rate now", {{0.5f, 0.0f}, {-140, 70}, {240, 70}},
                         colours::buttonGreen);
    now.onClick.add(menu, &MainMenu::rateUrl);
    // This button has two listeners: one opens the rating page, the other closes the prompt. The
    // prompt closes itself from here, so its buttons need nothing more from the menu.
    hideOnClick(now, again);
    Button& notNow =
        button(again, "RateUs2LaterBtn", "Not now", {{0.5f, 0.0f}, {140, 70}, {240, 70}});
    hideOnClick(notNow, again);
    navigation(again, showOnly({&again}, {})).first = Ref<Selectable>(notNow);
}

// ---- the jockey setup ---------------------------------------------------------

// Marks the outfit the jockey wears on its button and names its pattern.
class OutfitMarks : public Component {
  public:
    Ref<SetUpJockey> setup;
    // marks[i] is the ring on the button of outfit i; update compares that index with the outfit
    // in use.
    std::vector<Ref<GameObject>> marks;
    Ref<Text> name;
    // Asks the setup for its outfit every frame instead of waiting for a click, so the ring and
    // the name are right however the outfit was changed, including one that was already chosen
    // when the screen opens.
    void update() override {
        const SetUpJockey* s = setup.get();
        if (!s) return;
        const int chosen = s->outfit();
        // Turns on the one ring whose index is the chosen outfit and turns the others off. A
        // number outside the list leaves every ring off.
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (GameObject* g = marks[i].get()) g->setActive(static_cast<int>(i) == chosen);
        // In the order of the outfits in SetUpJockey::Tex. A sixth outfit needs a name here and a
        // higher limit below; without them the caption would keep the last name it showed.
        static const char* names[] = {"Stripes", "Hoops", "Checks", "Halves", "Plain"};
        if (Text* t = name.get())
            if (chosen >= 0 && chosen < 5) t->setText(names[chosen]);
    }
};

// Stands as an object of its own, not under menuRoot, which is only handed to the setup component.
// Hiding one of the two therefore does not hide the other. It is switched off at the end, once
// everything is built.
GameObject& jockeySetup(GameObject& menuRoot) {
    GameObject& root = createObject("SetJockey");
    const Vec3 at{kJockeyStageX, 0, 0};
    // The camera stands and looks 0.6 m to the side of the jockey, so the figure is off the middle
    // of the view. The panel is centred at three quarters of the screen's width.
    camera("JockeyCamera", &root.transform(), at + Vec3(-0.6f, 1.3f, 3.2f),
           at + Vec3(-0.6f, 0.9f, 0), {0.62f, 0.78f, 0.95f, 1});
    stage(root, "JockeyStage", kJockeyStageX, 30.0f);
    GameObject& spot = createObject("JockeySpot", &root.transform());
    spot.transform().setPosition(at);
    spot.transform().setEulerAngles({0, 20, 0});
    content::Jockey jockey = content::jockeyModel(spot);

    SetUpJockey& setup = root.addComponent<SetUpJockey>();
    setup.PlayerBody = jockey.body;
    setup.MainMenu = menuRoot;
    setup.Tex = content::jockeyOutfits();

    GameObject& ui = createObject("JockeyCanvas", &root.transform());
    screenCanvas(ui, 1);
    GameObject& p = panel(ui, "JockeyPanel", {{0.75f, 0.5f}, {0, 0}, {480, 600}});
    label(p, "JockeyTitle", "Your jockey", {{0.5f, 1.0f}, {0, -50}, {440, 60}}, 44, colours::gold);
    label(p, "OutfitTitle", "Silks", {{0.5f, 1.0f}, {0, -115}, {440, 40}}, 30);
    // Each button shows its outfit's pattern; a gold ring marks the one worn.
    auto& marks = root.addComponent<OutfitMarks>();
    marks.setup = Ref<SetUpJockey>(setup);
    // One button for each outfit the setup holds. The 2 in the position below is the middle of
    // five: they run from x = -168 to 168 in steps of 84. With another number of outfits the row
    // would no longer be centred.
    for (int i = 0; i < static_cast<int>(setup.Tex.size()); ++i) {
        const std::string id = "Outfit" + std::to_string(i + 1) + "Btn";
        const Place at{{0.5f, 1.0f}, {(static_cast<float>(i) - 2.0f) * 84.0f, -180}, {72, 72}};
        Button& b = button(p, id, "", at, Color::white(), 30);
        if (Image* back = b.gameObject().getComponent<Image>()) back->setSprite("rounded_outline");
        picture(b.gameObject(), id + "Pattern", {{0.5f, 0.5f}, {0, 0}, {64, 64}},
                "silks_" + std::to_string(i + 1));
        Image& ring = picture(b.gameObject(), id + "Mark", {{0.5f, 0.5f}, {0, 0}, {84, 84}},
                              "rounded_outline", colours::gold);
        // Added in loop order, so the ring's index is the number that SetTexture receives for the
        // same button.
        marks.marks.emplace_back(ring.gameObject());
        b.onClick.add(setup, &SetUpJockey::SetTexture, i);
    }
    marks.name = Ref<Text>(
        label(p, "OutfitName", "", {{0.5f, 1.0f}, {0, -240}, {440, 34}}, 24, colours::gold));
    label(p, "JockeyNameTitle", "Name", {{0.5f, 1.0f}, {0, -290}, {440, 40}}, 30);
    InputField& name = inputField(p, "JockeyNameField", {{0.5f, 1.0f}, {0, -345}, {400, 66}},
                                  int(prefs::kNameLimit));
    setup.NameField = name.textComponent();
    Button& done = button(p, "JockeyHomeBtn", "Done", {{0.5f, 0.0f}, {0, 70}, {260, 76}},
                          colours::buttonGreen, 34);
    done.onClick.add(setup, &SetUpJockey::GoToHome);
    // The back key does the same as Done, so leaving by it also goes through GoToHome and not just
    // by hiding the panel.
    navigation(p, [s = Ref<SetUpJockey>(setup)] {
        if (SetUpJockey* x = s.get()) x->GoToHome();
    }).first = Ref<Selectable>(done);
    root.setActive(false);
    return root;
}

// ---- the shop -----------------------------------------------------------------

struct MountOffer {
    const char* key; // the mount's object name, which is its ownership key
    const char* title;
    content::MountLook look;
    int price;
    bool gems;
    float speed, stamina, jump; // 0..1, for the stats picture
};

GameObject& statsPicture(GameObject& parent, const std::string& name, const MountOffer& o) {
    GameObject& p = panel(parent, name, {{0.0f, 0.5f}, {190, -20}, {330, 260}});
    label(p, name + "Title", o.title, {{0.5f, 1.0f}, {0, -34}, {310, 44}}, 32, colours::gold);
    const std::pair<const char*, float> bars[] = {
        {"Speed", o.speed}, {"Stamina", o.stamina}, {"Jump", o.jump}};
    for (int i = 0; i < 3; ++i) {
        // The three rows sit at -92, -148 and -204 below the top. A fourth at -260 would fall on
        // the lower edge of the 260 high panel, which would have to grow first.
        const float y = -92.0f - 56.0f * static_cast<float>(i);
        label(p, name + bars[i].first, bars[i].first, {{0.0f, 1.0f}, {70, y}, {120, 36}}, 24,
              colours::text, TextAnchor::MiddleLeft);
        picture(p, name + bars[i].first + "Back", {{0.0f, 1.0f}, {220, y}, {170, 22}}, "rect",
                Color{1, 1, 1, 0.2f});
        // Lies exactly over its backing, with the same place and size, and is made after it so
        // that it is drawn on top. The value shows as the filled share: a speed of 0.55 colours
        // 93.5 of the 170 units and the pale backing shows through for the rest.
        Image& fill = picture(p, name + bars[i].first + "Bar", {{0.0f, 1.0f}, {220, y}, {170, 22}},
                              "rect", colours::buttonGreen);
        fill.setFillMethod(FillMethod::Horizontal);
        fill.setFillAmount(bars[i].second);
    }
    return p;
}

// One mode's stage: its camera, its mounts side by side and their stats.
GameObject& shopMode(GameObject& shop, const std::string& name, float x,
                     const std::vector<MountOffer>& offers, playerSetting& setting,
                     bool firstShown) {
    GameObject& mode = createObject(name, &shop.transform());
    GameObject& cam = camera(name + "Camera", &mode.transform(), {x, 2.0f, 6.0f}, {x, 1.4f, 0},
                             {0.62f, 0.78f, 0.95f, 1});
    setting.Camera = cam;
    stage(mode, name + "Stage", x + kMountSpacing * 2.0f, 60.0f);
    GameObject& ui = createObject(name + "Canvas", &mode.transform());
    screenCanvas(ui, 1);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const MountOffer& o = offers[i];
        const float mx = x + kMountSpacing * static_cast<float>(i);
        // The object carries the mount's key as its name, and that name is what ownership goes by.
        // Changing a key would separate players from the mount they already own.
        GameObject& mount = createObject(o.key, &mode.transform());
        mount.transform().setPosition({mx, 0, 0});
        mount.transform().setEulerAngles({0, 115, 0});
        content::mountModel(mount, o.look);
        scenes::swipeTurntable(mount); // turns on show, and follows a drag
        // Only the mount on show is active; the shop swaps them.
        mount.setActive(firstShown && i == 0);
        // An empty object that only marks where the camera stands for this mount. Position and aim
        // are shifted by the same 0.8 m, so the view stays straight and the mount sits beside the
        // middle, clear of its stats.
        GameObject& pose = createObject(std::string(o.key) + "Pose", &mode.transform());
        pose.transform().setPosition({mx + 0.8f, 2.1f, 6.2f});
        pose.transform().lookAt({mx + 0.8f, 1.35f, 0});
        GameObject& stats = statsPicture(ui, std::string(o.key) + "Stats", o);
        // Stats follow the same rule as the mount: the first is on only when firstShown is set.
        // With it false, as for the race mode, the whole stage starts with no mount and no stats
        // on show.
        stats.setActive(firstShown && i == 0);
        // Five lists are filled side by side here: mount, stats, camera place, price and currency.
        // Index i means the same mount in all of them, so each round must add to every list.
        // Leaving one out would give later mounts another's price or picture.
        setting.player.emplace_back(mount);
        setting.Stats.emplace_back(stats);
        setting.CamPosition.emplace_back(pose);
        setting.prices.push_back(o.price);
        setting.useGem.push_back(o.gems);
    }
    return mode;
}

struct Shop {
    // These point at objects the scene owns. Both modes are children of root, so switching root
    // off hides the whole shop whatever the state of the modes under it.
    GameObject* root = nullptr;
    GameObject* race = nullptr;
    GameObject* show = nullptr;
};

// Builds the shop under one root and returns the three objects that are switched on and off. The
// store component is made first because the modes, the labels and most buttons are wired to it.
// The root is switched off last, so the scene opens on the menu.
Shop shop(MainMenu& menu) {
    Shop s;
    GameObject& root = createObject("InApp");
    s.root = &root;
    inappurchase& store = root.addComponent<inappurchase>();
    // The mount lists kept beside the shop; nothing reads them.
    root.addComponent<InAppPlyersData>();

    const Color white{1, 1, 1, 1}, black{0.1f, 0.08f, 0.07f, 1};
    // The race mounts are the tracks' own: what the shop sells is what the
    // levels ride. Prices are in coins, or in gems where `gems` is set; the
    // last three values only draw the stats picture (0 to 1).
    std::vector<MountOffer> race;
    // The two stable lists run side by side: terms i belong to mount i. The loop goes by the
    // number of mounts, so the terms must have at least as many entries, in the same order.
    for (std::size_t i = 0; i < stable::raceMounts().size(); ++i) {
        const RaceMount& m = stable::raceMounts()[i];
        const stable::ShopTerms& t = stable::raceMountTerms()[i];
        race.push_back({.key = m.key,
                        .title = m.title,
                        .look = m.look,
                        .price = t.price,
                        .gems = t.gems,
                        .speed = t.speed,
                        .stamina = t.stamina,
                        .jump = t.jump});
    }
    const std::vector<MountOffer> show = {
        {.key = "ShowMountWhite",
         .title = "Snow",
         .look = {.coat = {0.95f, 0.95f, 0.93f, 1},
                  .mane = {0.85f, 0.85f, 0.83f, 1},
                  .silks = {0.1f, 0.1f, 0.12f, 1},
                  .cap = black,
                  .size = 1.05f,
                  .build = content::HorseBuild::Heavy},
         .price = 0,
         .gems = false,
         .speed = 0.5f,
         .stamina = 0.6f,
         .jump = 0.7f},
        {.key = "ShowMountDun",
         .title = "Dun",
         .look = {.coat = {0.78f, 0.62f, 0.42f, 1},
                  .mane = black,
                  .silks = {0.8f, 0.1f, 0.3f, 1},
                  .cap = black,
                  .size = 1.0f,
                  .build = content::HorseBuild::Pony,
                  .legs = black},
         .price = 400,
         .gems = false,
         .speed = 0.55f,
         .stamina = 0.7f,
         .jump = 0.8f},
        {.key = "ShowMountRoan",
         .title = "Roan",
         .look = {.coat = {0.6f, 0.45f, 0.45f, 1},
                  .mane = {0.3f, 0.18f, 0.15f, 1},
                  .silks = {0.1f, 0.25f, 0.5f, 1},
                  .cap = white,
                  .size = 1.1f,
                  .build = content::HorseBuild::Stocky,
                  .frontSocks = true,
                  .blaze = true},
         .price = 3,
         .gems = true,
         .speed = 0.6f,
         .stamina = 0.8f,
         .jump = 0.95f},
    };
    // Entry 0 is the race mode and entry 1 the show mode. Both are emptied first because shopMode
    // adds to the end of their lists. It receives them by reference, so what it adds is kept in
    // the store.
    store.playerData[0] = {};
    store.playerData[1] = {};
    s.race = &shopMode(root, "RaceInApp", kRaceStageX, race, store.playerData[0], false);
    s.show = &shopMode(root, "ShowInApp", kShowStageX, show, store.playerData[1], true);

    GameObject& ui = createObject("ShopCanvas", &root.transform());
    // Layer 2 lies over the modes' own canvases, which use 1 for the stats. The prompt canvas at 5
    // stays above both.
    screenCanvas(ui, 2);
    // The balances and the player's name along the top.
    GameObject& bar = panel(ui, "ShopBar", {{0.5f, 1.0f}, {0, -45}, {1240, 76}});
    picture(bar, "CoinIcon", {{0.0f, 0.5f}, {45, 0}, {50, 50}}, "coin");
    store.scoretxt = label(bar, "CoinsText", "0", {{0.0f, 0.5f}, {150, 0}, {150, 50}}, 32,
                           colours::gold, TextAnchor::MiddleLeft);
    Button& getCoins = iconButton(bar, "GetCoinsBtn", "plus", {{0.0f, 0.5f}, {260, 0}, {54, 54}},
                                  colours::buttonGreen);
    picture(bar, "GemIcon", {{0.0f, 0.5f}, {345, 0}, {50, 50}}, "gem");
    store.GemsText = label(bar, "GemsText", "0", {{0.0f, 0.5f}, {450, 0}, {150, 50}}, 32,
                           colours::gold, TextAnchor::MiddleLeft);
    // The player's own name comes first, and the jockey's is used only when none is stored. It is
    // read while the scene is built; the menu is given the Text below, through which the caption
    // can still be changed.
    Text& name =
        label(bar, "PlayerNameInApp",
              Prefs::getString(prefs::PlayerName).empty() ? prefs::storedName(prefs::JockeyName)
                                                          : prefs::storedName(prefs::PlayerName),
              {{1.0f, 0.5f}, {-380, 0}, {420, 50}}, 32, colours::text, TextAnchor::MiddleRight);
    menu.PlayerNameInApp = name;
    Button& map = iconButton(bar, "ShopMapBtn", "star", {{1.0f, 0.5f}, {-125, 0}, {60, 60}},
                             colours::buttonBlue);
    map.onClick.add(store, &inappurchase::GoToLevelSelection);
    Button& home = iconButton(bar, "ShopHomeBtn", "home", {{1.0f, 0.5f}, {-45, 0}, {60, 60}},
                              colours::buttonBlue);
    home.onClick.add(store, &inappurchase::GotoHome);

    Button& back = iconButton(ui, "ShopBackBtn", "arrow_left",
                              {{0.5f, 0.0f}, {-300, 90}, {100, 100}}, colours::button);
    back.onClick.add(store, &inappurchase::bcktextures);
    // Starts hidden, since the list opens at its first mount and there is none before it. The shop
    // receives the button through otherThings.
    back.gameObject().setActive(false);
    Button& next = iconButton(ui, "ShopNextBtn", "arrow_right",
                              {{0.5f, 0.0f}, {300, 90}, {100, 100}}, colours::button);
    next.onClick.add(store, &inappurchase::nexttextures);
    // The entries have no names, so they can be told apart only by place: 0 is back, 1 is next, 2
    // is the map and 3 is home. Add new ones at the end to keep these numbers.
    store.otherThings = {Ref<GameObject>(back.gameObject()), Ref<GameObject>(next.gameObject()),
                         Ref<GameObject>(map.gameObject()), Ref<GameObject>(home.gameObject())};

    Button& ride = button(ui, "RideBtn", "Ride!", {{0.5f, 0.0f}, {0, 90}, {300, 90}},
                          colours::buttonGreen, 40);
    ride.onClick.add(store, &inappurchase::play);
    store.playbtn = ride.gameObject();

    // Makes one of the two buy buttons. They share their place and size with Ride, so only one of
    // the three should be active at a time; the buy buttons start off and the store holds all
    // three. The price label is written through the reference into the store's own field, so it
    // can be changed for each mount.
    auto buyButton = [&](const std::string& id, const std::string& icon,
                         Ref<Text>& price) -> GameObject& {
        Button& b = button(ui, id, "", {{0.5f, 0.0f}, {0, 90}, {300, 90}}, colours::button, 36);
        picture(b.gameObject(), id + "Icon", {{0.0f, 0.5f}, {60, 0}, {56, 56}}, icon);
        price = label(b.gameObject(), id + "Price", "", {{0.5f, 0.5f}, {30, 0}, {180, 60}}, 38);
        b.onClick.add(store, &inappurchase::openBuyPnl);
        b.gameObject().setActive(false);
        return b.gameObject();
    };
    store.buyWithCoins = buyButton("BuyCoinsBtn", "coin", store.PlayerCoinsPrice);
    store.buyWithGems = buyButton("BuyGemsBtn", "gem", store.PlayerGemsPrice);

    // The shop's keys: its back key goes home to the menu; Ride (or Buy)
    // is selected first.
    // One screen back from the shop is the mode choice it was opened from.
    FocusGroup& nav = navigation(ui, [] {
        // The switcher is made after the shop, so it is looked up when the key is pressed. The
        // order matters: the menu has to be brought back first, and then ChooseGame opens the mode
        // choice in it.
        if (gameStartPoint* start = findObjectOfType<gameStartPoint>()) start->gotoMainMenu();
        if (MainMenu* m = MainMenu::instance.get()) m->ChooseGame();
    });
    nav.first = Ref<Selectable>(ride);

    // The shop's prompts keep clear of the mount's stats at the left.
    GameObject& confirm = hidden(panel(ui, "BuyPnl", {{0.5f, 0.5f}, {0, 0}, {560, 300}}));
    label(confirm, "BuyText", "Buy this mount?", {{0.5f, 1.0f}, {0, -80}, {520, 60}}, 40);
    button(confirm, "BuyYesBtn", "Buy", {{0.5f, 0.0f}, {-130, 65}, {220, 70}}, colours::buttonGreen)
        .onClick.add(store, &inappurchase::openbuyy);
    button(confirm, "BuyNoBtn", "Later", {{0.5f, 0.0f}, {130, 65}, {220, 70}})
        .onClick.add(store, &inappurchase::BuyLater);
    store.BuyPnl = confirm;
    navigation(confirm, [st = Ref<inappurchase>(store)] {
        if (inappurchase* x = st.get()) x->BuyLater();
    });

    // No rewarded videos on the desktop: the offer tells the player where
    // coins and gems come from and closes.
    GameObject& offer = hidden(panel(ui, "watchVideoPanel", {{0.5f, 0.5f}, {0, 0}, {560, 340}}));
    label(offer, "OfferText", "Not enough yet!", {{0.5f, 1.0f}, {0, -70}, {520, 56}}, 42,
          colours::gold);
    label(offer, "OfferHint", "Win races and collect bonuses for coins and gems.",
          {{0.5f, 0.5f}, {0, 10}, {520, 80}}, 28);
    button(offer, "OfferOkBtn", "OK", {{0.5f, 0.0f}, {0, 65}, {240, 70}}, colours::buttonGreen)
        .onClick.add(store, &inappurchase::ifVideoNotWatched);
    store.watchVideoPanel = offer;
    // The back key takes the same way out as OK, so the store hears of the closing in both cases
    // and the panel is not just hidden.
    navigation(offer, [st = Ref<inappurchase>(store)] {
        if (inappurchase* x = st.get()) x->ifVideoNotWatched();
    });

    // The "+" by the balance says where coins come from, whatever the balance.
    GameObject& earn = hidden(panel(ui, "EarnCoinsPnl", {{0.5f, 0.5f}, {0, 0}, {560, 360}}));
    label(earn, "EarnText", "More coins and gems", {{0.5f, 1.0f}, {0, -65}, {520, 56}}, 40,
          colours::gold);
    label(earn, "EarnHint",
          "Win races, pick up the coins on the track and claim the daily bonuses and gifts.",
          {{0.5f, 0.5f}, {0, 15}, {520, 110}}, 28);
    hideOnClick(
        button(earn, "EarnOkBtn", "OK", {{0.5f, 0.0f}, {0, 65}, {240, 70}}, colours::buttonGreen),
        earn);
    navigation(earn, showOnly({&earn}, {}));
    Ref<GameObject> earnRef(earn);
    // This panel only explains, so it opens and closes without the store, unlike the two prompts
    // above. The Ref is tested in case the panel is gone.
    getCoins.onClick.add(getCoins, [earnRef] {
        if (GameObject* g = earnRef.get()) g->setActive(true);
    });
    root.setActive(false);
    return s;
}

} // namespace

void buildMainMenu(Scene&) {
    MusicBox::play(MusicBox::Tune::Menu);
    // Comes before the panels because they ask for their pictures by name, such as the riders and
    // the silks.
    content::defineFrontEndSprites();
    paddock();

    // The menu component lives on an object of its own, beside MenuRoot and not under it.
    // Switching MenuRoot off for the shop or the jockey setup therefore leaves the component
    // active, and their listeners can still call it.
    GameObject& holder = createObject("MainMenu");
    Menu m;
    m.menu = &holder.addComponent<MainMenu>();
    m.menu->appPageUrl = kAppPage;
    m.menu->developerPageUrl = kDeveloperPage;

    GameObject& root = createObject("MenuRoot");
    m.root = &root;
    GameObject& menuCamera = camera("MenuCamera", &root.transform(), {2.5f, 2.6f, -8.5f},
                                    {-2.0f, 1.4f, 2.0f}, {0.62f, 0.78f, 0.95f, 1});
    // The view circles the paddock slowly, faster with a swipe, and draws in
    // while swiping: the orbit eases the main camera's view.
    menuCamera.setTag(Camera::kMainCameraTag);
    // Narrower than the 50 degrees that the camera helper sets for the other stages.
    menuCamera.getComponent<Camera>()->setFieldOfView(45.0f);
    // The point circled has the same x and z as the point the camera was aimed at above, only on
    // the ground, so the paddock stays in the middle as the view turns.
    scenes::orbitingMenuCamera(menuCamera, {-2.0f, 0.0f, 2.0f});
    GameObject& ui = createObject("MenuCanvas", &root.transform());
    screenCanvas(ui);
    // Must stay first of the panels: the rider, name and prompt builders take the main panel from
    // the menu while they run, and would find none before this call.
    mainPanel(m, ui);
    characterPanel(m, ui);
    modePanel(m, ui);
    namePanel(m, ui);

    // Prompts stand above every screen, so the back key's prompt shows in
    // the shop and the jockey setup too.
    GameObject& promptCanvas = canvas("PromptCanvas", 5);
    // Takes both canvases: the bonus panel itself goes on the menu's, while the prize it shows
    // goes on the prompts', over it.
    bonusPanel(m, ui, promptCanvas);
    prompts(m, promptCanvas);

    m.menu->SetJockey = jockeySetup(root);
    Shop s = shop(*m.menu);

    // Made last because it needs the menu root and all three objects of the shop. It holds both
    // sides of the switch between menu and shop, and the shop's back key finds it by its type, so
    // the scene should have just one.
    GameObject& switcher = createObject("GameStartPoint");
    gameStartPoint& start = switcher.addComponent<gameStartPoint>();
    start.MainMenu = root;
    start.InApp = *s.root;
    start.RaceInApp = *s.race;
    start.ShowInApp = *s.show;

    scenes::levelProgression(levels::count());
}
