/*
 * Runs the main menu by switching panels on and off and leaves its choices in the preference store
 * for the scenes that follow. Choosing a character stores Player and leads to the mode choice,
 * which stores Scene and has gameStartPoint swap the menu for that mode's panels. The way out runs
 * from ExitWindow through the rate prompt and Ratelater to the exit prompt, where Exityes quits
 * and ExitNo returns to the main panel. No method tracks the open panel: each one switches the
 * panels it knows of, so a new panel has to be added wherever it must be hidden.
 */
#include "game/frontend/main_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/input/virtual_input.h"
#include "engine/services/adverts.h"
#include "engine/services/application.h"
#include "engine/services/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/first_level.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

namespace {
// An unassigned or empty reference is skipped, so a scene may leave out panels.
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
} // namespace

// ---- gameStartPoint -------------------------------------------------------------

void gameStartPoint::start() {
    show(MainMenu, true);
    show(InApp, false);
    show(RaceInApp, false);
    show(ShowInApp, false);
}

void gameStartPoint::gotoMainMenu() {
    show(ShowInApp, false);
    show(RaceInApp, false);
    show(InApp, false);
    show(MainMenu, true);
}

// Leaves ShowInApp as it is, just as gotoShowInApp leaves RaceInApp; gotoMainMenu hides both, so
// changing from one mode to the other goes through it.
void gameStartPoint::gotoRaceInApp() {
    show(MainMenu, false);
    show(InApp, true);
    show(RaceInApp, true);
}

void gameStartPoint::gotoShowInApp() {
    show(MainMenu, false);
    show(InApp, true);
    show(ShowInApp, true);
}

// ---- MainMenu -------------------------------------------------------------------

void MainMenu::awake() {
    Adverts::initialize();
    // While instance refers to a menu, a further one stops here: the demo flag stays as it is and
    // its own `start` stays empty, which is why the users of `start` test it first.
    if (instance) return;
    instance = Ref<MainMenu>(*this);
    // Ends a demo run: playDemo sets this flag to 1, and coming back to the menu clears it.
    Prefs::setInt(prefs::demo, 0);
    Application::setOrientation(Application::Orientation::LandscapeLeft);
    Time::setTimeScale(1.0f);
    start = Ref<gameStartPoint>(findObjectOfType<gameStartPoint>(true));
}

void MainMenu::beforeFirstFrame() {
    startSequence(rateLater());
}

// Runs beside the menu as a sequence and shows the prompt after 5 seconds, provided currentQuest
// is not 0 at that moment.
Sequence MainMenu::rateLater() {
    co_await engine::wait(5.0f);
    if (Prefs::getInt(prefs::currentQuest) != 0) show(RateUs2, true);
}

void MainMenu::update() {
    // The phone's back button arrives as a tap: held and released in one
    // frame. It starts the way out only from the main panel itself; on any
    // panel or prompt over it (or in its place) the back key closes that one
    // instead, which the panels' own back actions do.
    if (!(VirtualInput::getKey(KeyCode::Escape) && VirtualInput::getKeyUp(KeyCode::Escape))) return;
    if (const UiSystem* ui = UiSystem::find(); ui && ui->backTaken()) return;
    const GameObject* main = MainPanel.get();
    if (!main || !main->activeInHierarchy()) return;
    // Any one of these being visible keeps the back key from opening the way out, so a new prompt
    // over the main panel belongs in this list.
    for (const Ref<GameObject>* over : {&Rate, &Exit, &RateUs2, &NamePnl, &getBonusPnl,
                                        &ChoosePlayerPnl, &chooseGame, &SetJockey})
        if (const GameObject* g = over->get(); g && g->activeInHierarchy()) return;
    ExitWindow();
}

void MainMenu::play() {
    show(Rate, false);
    show(Exit, false);
    show(MainPanel, false);
    show(ChoosePlayerPnl, true);
}

// Expects a character of 0 or more, since just the upper end is checked. With two pictures,
// character 2 is still stored but the button keeps its old picture.
void MainMenu::choosePlayer(int character) {
    Prefs::setInt(prefs::Player, character);
    if (Button* b = SelectGameBtn.get())
        if (Image* picture = b->image();
            picture && character < static_cast<int>(playerImage.size()))
            picture->setSprite(playerImage[static_cast<std::size_t>(character)]);
    show(ChoosePlayerPnl, false);
    show(chooseGame, true);
}

void MainMenu::ChoosePlayer1() {
    choosePlayer(0);
}
void MainMenu::ChoosePlayer2() {
    choosePlayer(1);
}
void MainMenu::ChoosePlayer3() {
    choosePlayer(2);
}

// The mode choice waits until JockeySet is above 0; before that the jockey panel opens in place of
// the menu.
void MainMenu::ChooseGame() {
    if (Prefs::getInt(prefs::JockeySet) <= 0) {
        if (gameStartPoint* s = start.get()) show(s->MainMenu, false);
        show(SetJockey, true);
        return;
    }
    show(chooseGame, true);
    // LevelManger::recordCompleted sets Show to 1 when level 5 is first passed with at least one
    // star; until then the show button cannot be pressed.
    if (Button* b = ShowBtn.get()) b->setInteractable(Prefs::getInt(prefs::Show) == 1);
}

void MainMenu::ChooseRace() {
    Prefs::setInt(prefs::Scene, 0);
    if (gameStartPoint* s = start.get()) s->gotoRaceInApp();
}

// Scene holds the mode: 1 here for the show, 0 in ChooseRace.
void MainMenu::ChooseShow() {
    show(chooseGame, false);
    Prefs::setInt(prefs::Scene, 1);
    if (gameStartPoint* s = start.get()) s->gotoShowInApp();
}

void MainMenu::ChangeName() {
    show(NamePnl, true);
    if (Text* t = PlayerName.get()) t->setText(prefs::storedName(prefs::PlayerName));
}

// Without a name field an empty name is stored. Started goes from 0 to 1 at the first save, and
// later saves leave it alone.
void MainMenu::SaveName() {
    const std::string name = PlayerName ? PlayerName->text() : std::string();
    Prefs::setString(prefs::PlayerName, name);
    if (Text* t = PlayerNameInApp.get()) t->setText(name);
    if (Prefs::getInt(prefs::Started) == 0) Prefs::setInt(prefs::Started, 1);
    show(NamePnl, false);
}

// Settles the character, texture and level before the scene changes, because the loading screen
// reads CurrentLevel to choose the track.
void MainMenu::playDemo() {
    Prefs::setInt(prefs::demo, 1);
    Prefs::setInt(prefs::Player, 0);
    Prefs::setInt(prefs::setTexture, 0);
    chooseLevelOneIfNoneStored();
    loadScene("Loading");
}

void MainMenu::GoToLoading() {
    loadScene("Loading");
}

void MainMenu::GoToLevelSelection() {
    loadScene("LevelSelection");
    Adverts::showInterstitial();
}

// The listener's volume is itself the on/off state: at 1 a press sets 0 and shows volImg[0], and
// the next press sets 1 and shows volImg[1]. Nothing is written to the preferences here.
void MainMenu::triggerAudio() {
    const bool mute = AudioListener::volume() > 0.0f;
    AudioListener::setVolume(mute ? 0.0f : 1.0f);
    const std::size_t picture = mute ? 0 : 1;
    if (Button* b = volumeBtn.get())
        if (Image* img = b->image(); img && picture < volImg.size())
            img->setSprite(volImg[picture]);
}

void MainMenu::rateUrl() {
    Application::openUrl(appPageUrl);
}

void MainMenu::moregames() {
    Application::openUrl(developerPageUrl);
}

// Asks for a rating first; the exit prompt follows from Ratelater.
void MainMenu::ExitWindow() {
    show(Exit, false);
    show(chooseGame, false);
    show(Rate, true);
    show(MainPanel, false);
}

void MainMenu::RateNow() {
    Application::openUrl(appPageUrl);
    show(MainPanel, true);
    show(Rate, false);
    show(Exit, false);
}

void MainMenu::Ratelater() {
    show(Rate, false);
    show(Exit, true);
    show(MainPanel, false);
}

void MainMenu::Exityes() {
    Application::quit();
}

void MainMenu::ExitNo() {
    show(MainPanel, true);
    show(Exit, false);
}

void MainMenu::YesToBonus() {
    show(getBonusPnl, false);
}

void MainMenu::NoToBonus() {
    show(getBonusPnl, false);
}

// Unlike the two bonus answers, this also brings the main panel back.
void MainMenu::ExitPnl() {
    show(getBonusPnl, false);
    show(MainPanel, true);
}

void MainMenu::PlayGame() {}
void MainMenu::PlayFreeMode() {}
