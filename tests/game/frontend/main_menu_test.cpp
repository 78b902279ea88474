#include <climits>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_manger.h"
#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "menu_fixture.h"

using namespace engine;
using test::MenuFixture;

namespace {
struct MainMenuTest : MenuFixture {};

std::string spriteOf(const Ref<Button>& b) {
    return b && b->image() ? b->image()->sprite() : std::string();
}
} // namespace

TEST_F(MainMenuTest, OpensOnTheMainPanelWithTheShopAndSetupHidden) {
    Prefs::setInt(prefs::demo, 1);
    MainMenu& m = open();
    frames(1);
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(shown(m.SetJockey));
    EXPECT_FALSE(shown(switcher().InApp));
    EXPECT_TRUE(shown(switcher().MainMenu));
    EXPECT_EQ(Prefs::getInt(prefs::demo), 0) << "a live menu clears the demo flag";
    EXPECT_TRUE(Adverts::initialized());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // A second menu while the first lives changes nothing.
    Prefs::setInt(prefs::demo, 1);
    createObject("SecondMenu").addComponent<MainMenu>();
    frames(1);
    EXPECT_EQ(MainMenu::instance.get(), &m);
    EXPECT_EQ(Prefs::getInt(prefs::demo), 1);
}

TEST_F(MainMenuTest, FreshInstallGoesThroughTheJockeySetupOnTheWayToTheShop) {
    MainMenu& m = open();
    frames(1);
    press("PlayBtn");
    EXPECT_FALSE(shown(m.MainPanel));
    EXPECT_TRUE(shown(m.ChoosePlayerPnl));
    press("Player2Btn");
    EXPECT_EQ(Prefs::getInt(prefs::Player), 1);
    EXPECT_EQ(spriteOf(m.SelectGameBtn), "rider_2");
    // "JockeySet" reads 0: the setup comes before the mode choice.
    EXPECT_TRUE(shown(m.SetJockey));
    EXPECT_FALSE(shown(switcher().MainMenu));
    frames(1);
    press("JockeyHomeBtn");
    EXPECT_EQ(Prefs::getInt(prefs::JockeySet), 1);
    EXPECT_TRUE(shown(m.chooseGame)) << "back on the mode choice";
    press("RaceBtn");
    EXPECT_EQ(Prefs::getInt(prefs::Scene), 0);
    EXPECT_TRUE(shown(switcher().RaceInApp));
    EXPECT_FALSE(shown(switcher().ShowInApp));
    EXPECT_FALSE(shown(switcher().MainMenu));
    EXPECT_TRUE(m.chooseGame->activeSelf()) << "ChooseRace leaves the mode panel as it was";

    // From now on the mode choice opens at once.
    switcher().gotoMainMenu();
    m.chooseGame->setActive(false);
    m.ChooseGame();
    EXPECT_TRUE(shown(m.chooseGame));
    EXPECT_FALSE(shown(m.SetJockey));
}

TEST_F(MainMenuTest, TheShowModeIsUsableOnlyWhenShowIsOne) {
    struct Case {
        bool stored;
        int value;
        bool usable;
    };
    for (const Case c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 2, false},
                         Case{true, -1, false}, Case{true, INT_MAX, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(c.value);
        SetUp();
        Prefs::setInt(prefs::JockeySet, 1);
        if (c.stored) Prefs::setInt(prefs::Show, c.value);
        MainMenu& m = open();
        frames(1);
        m.ChooseGame();
        EXPECT_EQ(m.ShowBtn->interactable(), c.usable);
        EXPECT_EQ(pressButton("ShowBtn"), c.usable);
        if (c.usable) {
            EXPECT_FALSE(m.chooseGame->activeSelf()) << "ChooseShow hides the mode panel";
            EXPECT_EQ(Prefs::getInt(prefs::Scene), 1);
            EXPECT_TRUE(shown(switcher().ShowInApp));
        }
        TearDown();
    }
}

TEST_F(MainMenuTest, TheSoundToggleMutesAndComesBackWithTheSoundOnPicture) {
    MainMenu& m = open();
    frames(1);
    press("SoundBtn");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(spriteOf(m.volumeBtn), "speaker_off");
    press("SoundBtn");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(spriteOf(m.volumeBtn), "speaker_on");
}

TEST_F(MainMenuTest, TheSecondRatePromptComesAtFiveSecondsOnlyAfterARace) {
    for (const int quest : {0, 3, -1}) {
        SCOPED_TRACE(quest);
        SetUp();
        Prefs::setInt(prefs::currentQuest, quest);
        MainMenu& m = open();
        seconds(4.9);
        EXPECT_FALSE(shown(m.RateUs2));
        // Paused time holds the prompt back.
        Time::setTimeScale(0.0f);
        seconds(1.0);
        EXPECT_FALSE(shown(m.RateUs2));
        Time::setTimeScale(1.0f);
        seconds(0.2);
        EXPECT_EQ(shown(m.RateUs2), quest != 0);
        TearDown();
    }
}

TEST_F(MainMenuTest, TheBackKeyOpensTheRateAndExitPrompts) {
    std::vector<std::string> opened;
    Application::setUrlHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    MainMenu& m = open();
    frames(1);
    // A key held down is not the back button's tap.
    VirtualInput::setKey(KeyCode::Escape, true);
    frames(2);
    EXPECT_FALSE(shown(m.Rate));
    VirtualInput::setKey(KeyCode::Escape, false);
    frames(1);
    EXPECT_FALSE(shown(m.Rate));

    VirtualInput::tapKey(KeyCode::Escape);
    frames(1);
    EXPECT_TRUE(shown(m.Rate));
    EXPECT_FALSE(shown(m.MainPanel));
    press("RateLaterBtn");
    EXPECT_TRUE(shown(m.Exit));
    press("ExitNoBtn");
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(shown(m.Exit));

    VirtualInput::tapKey(KeyCode::Escape);
    frames(1);
    press("RateNowBtn");
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(shown(m.Rate));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], m.appPageUrl);
    press("MoreGamesBtn");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], m.developerPageUrl);

    VirtualInput::tapKey(KeyCode::Escape);
    frames(1);
    press("RateLaterBtn");
    EXPECT_FALSE(Application::quitRequested());
    press("ExitYesBtn");
    EXPECT_TRUE(Application::quitRequested());
}

// The name the player types is kept to 20 characters of any script, and
// read back exactly from a store that really goes to disk.
TEST_F(MainMenuTest, NamesOfAnyKindAreKeptToTheLimitAndReadBackExactly) {
    struct Case {
        const char* typed;
        std::string kept;
    };
    const std::string longName(1000, 'x');
    const Case cases[] = {
        {"", ""},
        {"Robert'); DROP TABLE prefs;--", "Robert'); DROP TABLE"},
        {"\"Quick\" Quinn", "\"Quick\" Quinn"},
        {"Zoë 🐎💨", "Zoë 🐎💨"},
        {"فارس الصحراء", "فارس الصحراء"},
        {longName.c_str(), std::string(20, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        Prefs::install(PreferenceStore::open(dir));
        MainMenu& m = open();
        frames(1);
        EXPECT_EQ(Prefs::getInt(prefs::Started), 0);
        press("NameBtn");
        EXPECT_TRUE(shown(m.NamePnl));
        InputField& field = *object("NameField").getComponent<InputField>();
        field.focus();
        field.type(c.typed);
        frames(1);
        press("SaveNameBtn");
        EXPECT_FALSE(shown(m.NamePnl));
        EXPECT_EQ(Prefs::getString(prefs::PlayerName), c.kept);
        EXPECT_EQ(m.PlayerNameInApp->text(), c.kept);
        EXPECT_EQ(Prefs::getInt(prefs::Started), 1) << "even for an empty name";

        // A new run of the game reads the same name back, into the field and the shop.
        engine.reset();
        Prefs::install(PreferenceStore::open(dir));
        engine = std::make_unique<Engine>();
        engine->registerScene("MainMenu", buildMainMenu);
        registerGameScenes(*engine);
        MainMenu& again = open();
        frames(1);
        EXPECT_EQ(again.PlayerNameInApp->text(), c.kept);
        again.ChangeName();
        EXPECT_EQ(again.PlayerName->text(), c.kept);
        TearDown();
    }
}

// A hand-edited store may hold any name: the screens show what a name field
// could have saved, not millions of characters or the bytes of a terminal code.
TEST_F(MainMenuTest, AStoredNameIsShownAsTheNameFieldWouldHaveKeptIt) {
    Prefs::setString(prefs::PlayerName, "\x1b[2J\xff" + std::string(5000000, 'W'));
    const std::string shown = "[2J" + std::string(17, 'W'); // the escape and the bad byte go
    MainMenu& m = open();
    frames(1);
    EXPECT_EQ(m.PlayerNameInApp->text(), shown);
    m.ChangeName();
    EXPECT_EQ(m.PlayerName->text(), shown);
    EXPECT_EQ(prefs::storedName(prefs::PlayerName), shown);
}

TEST_F(MainMenuTest, TheDemoWithNoStoredLevelRacesLevelOne) {
    Prefs::setInt(prefs::Player, 2);
    Prefs::setInt(prefs::setTexture, 3);
    open();
    frames(1);
    press("DemoBtn");
    EXPECT_EQ(Prefs::getInt(prefs::demo), 1);
    EXPECT_EQ(Prefs::getInt(prefs::Player), 0);
    EXPECT_EQ(Prefs::getInt(prefs::setTexture), 0);
    // With no level stored the demo names level 1, so its result is recorded.
    EXPECT_EQ(Prefs::getInt(prefs::CurrentLevel), 1);
    EXPECT_EQ(Prefs::getInt(prefs::Complete), 1);
    frames(1);
    EXPECT_EQ(activeSceneName(), "Loading");
    seconds(1.1);
    ASSERT_EQ(activeSceneName(), "Savana");
    ASSERT_TRUE(QuestManager::ins);
    EXPECT_EQ(QuestManager::ins->currentQuest, 0);

    // A level already stored is the one the demo replays.
    Prefs::setInt(prefs::CurrentLevel, 3);
    Prefs::setInt(prefs::Complete, 3);
    engine->openScene("MainMenu");
    frames(1);
    press("DemoBtn");
    EXPECT_EQ(Prefs::getInt(prefs::CurrentLevel), 3);
    EXPECT_EQ(Prefs::getInt(prefs::Complete), 3);
}

// First launch to the shop, into the race, its result and the level map.
TEST_F(MainMenuTest, TheRoadOfOneRace) {
    open();
    frames(1);
    for (const char* b : {"PlayBtn", "Player1Btn"})
        press(b);
    frames(1);
    press("JockeyHomeBtn");
    press("RaceBtn");
    frames(2);
    press("RideBtn");
    frames(1);
    ASSERT_EQ(activeSceneName(), "Loading");
    seconds(1.1);
    ASSERT_EQ(activeSceneName(), "Savana");
    createObject("Rider").addComponent<BotRider>(savanaTrack().line(), BotRider::Style::Bot);
    frames(1);
    press("ButtonsBtn");
    frames(1);
    press("StartBtn");
    bool next = false;
    TutorialReader reader; // the first race's hints
    for (int i = 0; i < 60 * 200 && !next; ++i) {
        frames(1);
        if (QuestManager* q = QuestManager::ins.get()) reader.step(*q);
        // The rate prompt after the race waits for an answer.
        pressButton("LaterBtn");
        next = pressButton("NextLevelBtn");
    }
    ASSERT_TRUE(next);
    frames(2);
    EXPECT_EQ(activeSceneName(), "LevelSelection");
    ASSERT_TRUE(LevelManger::ins);
    EXPECT_TRUE(LevelManger::ins->isUnlocked(2));
    EXPECT_TRUE(pressButton("2")) << "level 2's icon is open on the map";
    EXPECT_GT(Prefs::getInt(prefs::coins), 0);

    // Home again, and out through the menu's level map button.
    LevelManger::ins->MainMenu();
    frames(1);
    ASSERT_EQ(activeSceneName(), "MainMenu");
    press("LevelMapBtn");
    frames(1);
    EXPECT_EQ(activeSceneName(), "LevelSelection");
}

// The back key as the keyboard gives it: the tap the menu hears and the
// navigation's cancel. It closes the open panel or prompt first; only on the
// main panel does it start the way out.
TEST_F(MainMenuTest, TheBackKeyClosesTheOpenPanelBeforeItOpensTheRatePrompt) {
    MainMenu& m = open();
    frames(1);
    auto back = [&] {
        VirtualInput::tapKey(KeyCode::Escape);
        UiSystem::navigate(UiCommand::Cancel);
        frames(1);
    };
    press("PlayBtn");
    back();
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(shown(m.ChoosePlayerPnl));
    EXPECT_FALSE(shown(m.Rate));
    press("NameBtn");
    EXPECT_FALSE(shown(m.MainPanel)) << "the name panel takes the main panel's place";
    back();
    EXPECT_FALSE(shown(m.NamePnl));
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(shown(m.Rate));
    // On the main panel: the rate prompt, then back to the main panel.
    back();
    EXPECT_TRUE(shown(m.Rate));
    back();
    EXPECT_FALSE(shown(m.Rate));
    EXPECT_TRUE(shown(m.MainPanel));
    back();
    press("RateLaterBtn");
    ASSERT_TRUE(shown(m.Exit));
    back();
    EXPECT_FALSE(shown(m.Exit));
    EXPECT_TRUE(shown(m.MainPanel));
    EXPECT_FALSE(Application::quitRequested());
}
