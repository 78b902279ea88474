/*
 * Draws one icon of the level map from the progress record and starts its level when played. The
 * level number is the game object's name, which LevelManger::buildIcons sets to "1", "2" and so
 * on. The stars, lock and marker are read from LevelManger::ins at start, so the record has to be
 * loaded by then, as LevelManger does in awake.
 */
#include "game/frontend/levels.h"

#include <charconv>
#include <string>

#include "engine/services/adverts.h"
#include "engine/services/preferences.h"
#include "engine/ui/image.h"
#include "game/frontend/best_times.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

// A name that does not begin with a number leaves n at 0, which LevelManger reports as locked and
// without stars.
int Levels::levelNumber() const {
    const std::string& name = gameObject().name();
    int n = 0;
    std::from_chars(name.data(), name.data() + name.size(), n);
    return n;
}

void Levels::start() {
    Time::setTimeScale(1.0f);
    LevelManger* m = LevelManger::ins.get();
    if (!m) return;
    if (m->zigzag) InitializeLevel();
    if (m->icons) InitializeIcons();
}

void Levels::InitializeLevel() {
    LevelManger* m = LevelManger::ins.get();
    if (!m) return;
    if (Text* t = LevelNo.get()) t->setText(gameObject().name());
    const int n = levelNumber();
    const int s = m->starsOf(n);
    Unlock = m->isUnlocked(n);
    if (Unlock) {
        if (GameObject* lock = LockIcon.get()) lock->setActive(false);
        if (Button* b = btn.get()) b->setInteractable(true);
        if (Text* t = LevelNo.get()) t->gameObject().setActive(true);
    }
    if (Text* t = BestTime.get()) {
        const auto best = besttimes::bestTime(n);
        if (best) t->setText(besttimes::format(*best));
        t->gameObject().setActive(best.has_value());
    }
    // The marker sits above the icon and the stars below it, so the current
    // level shows both: the map shows the record as it is.
    if (m->currentLevel == n)
        if (GameObject* marker = CurrentLevel.get()) marker->setActive(true);
    for (int i = 0; i < s && i < static_cast<int>(Stars.size()); ++i)
        if (GameObject* star = Stars[static_cast<std::size_t>(i)].get()) star->setActive(true);
}

void Levels::InitializeIcons() {
    LevelManger* m = LevelManger::ins.get();
    if (!m) return;
    const int n = levelNumber();
    // The list counts from 0, so level 1 takes icon[0]; a level past its end keeps the picture it
    // has.
    if (n >= 1 && n <= static_cast<int>(m->icon.size()))
        if (Button* b = btn.get())
            if (Image* picture = b->image())
                picture->setSprite(m->icon[static_cast<std::size_t>(n - 1)]);
    InitializeLevel();
}

// Both keys get the same number for different readers: the loading screen picks the track from
// CurrentLevel, and LevelManger::recordCompleted reads Complete. With 3 stored, a win puts its
// stars in Stars[2] and unlocks Levels[3], which is level 4.
void Levels::Play() {
    const int n = levelNumber();
    Prefs::setInt(prefs::CurrentLevel, n);
    Prefs::setInt(prefs::Complete, n);
    loadScene("Loading");
    Adverts::showInterstitial();
}
