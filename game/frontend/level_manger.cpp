#include "game/frontend/level_manger.h"

#include <string>

#include "engine/core/log.h"
#include "engine/services/adverts.h"
#include "engine/services/data_directory.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/frontend/progress_file.h"

using namespace engine;

void LevelManger::awake() {
    if (ins && ins.get() != this) {
        destroy(gameObject());
    } else {
        ins = Ref<LevelManger>(this);
        dontDestroyOnLoad(gameObject());
    }
    if (zigzag) InitializeLevel();
    if (icons) InitializeIcon();
    InitializVariables();
}

void LevelManger::onDestroy() {
    if (ins.get() == this) ins.reset();
}

std::filesystem::path LevelManger::progressPath() const {
    return persistentDataPath() / (FileName + ".dat");
}

void LevelManger::buildIcons(bool alternate) {
    for (int a = 1; a <= TotalLevels; ++a) {
        GameObject& made = instantiate(IconTemplate);
        GameObject* parent = (alternate && a % 2 == 0) ? parentSecond.get() : parentFirst.get();
        if (parent) made.transform().setParent(&parent->transform(), true);
        made.transform().setLocalScale(Vec3(1.0f));
        made.setName(std::to_string(a));
    }
}

void LevelManger::InitializeLevel() {
    buildIcons(true);
}
void LevelManger::InitializeIcon() {
    buildIcons(false);
}

void LevelManger::freshRecord(bool firstTimeFlag) {
    const std::size_t n = TotalLevels > 0 ? static_cast<std::size_t>(TotalLevels) : 0;
    Stars = std::make_shared<std::vector<std::int32_t>>(n, 0);
    highScore = 0;
    IsGameStartedFirstTime = firstTimeFlag;
    Levels = std::make_shared<std::vector<bool>>(n, false);
    if (n > 0) (*Levels)[0] = true;
    data = std::make_shared<LevelData>();
    data->setStars(Stars);
    data->setHighScore(highScore);
    data->setLevels(Levels);
    data->setIsGameStartedFirstTime(IsGameStartedFirstTime);
}

void LevelManger::InitializVariables() {
    const std::filesystem::path path = progressPath();
    if (ins.get() == this)
        if (int n = ProgressFile::removeStaleTemporaries(path); n > 0)
            Log::warn("progress: removed ", n, " temporary files that interrupted saves left in ",
                      path.parent_path().string());
    if (std::string blocked = ProgressFile::obstruction(path); !blocked.empty()) {
        // Not ours to move or replace: the player put it there, or something
        // went badly wrong. Play on from a fresh record and say so.
        Log::warn("progress: ", path.string(), " ", blocked,
                  "; leaving it alone, so progress will not be saved until it is moved away");
        freshRecord(false);
    } else if (Load(); !data || data->getIsGameStartedFirstTime()) {
        // Whatever is on disk cannot be read as progress: keep it for the
        // player before a fresh record goes over it.
        const bool keep =
            ProgressFile::keepUnreadableAside(progressPath()) != ProgressFile::Aside::Failed;
        freshRecord(false);
        if (keep)
            Save();
        else
            Log::warn("progress: not writing over ", progressPath().string(),
                      "; playing from a fresh record");
        Load();
    } else {
        Stars = data->getStars();
        highScore = data->getHighScore();
        Levels = data->getLevels();
        IsGameStartedFirstTime = data->getIsGameStartedFirstTime();
    }
    // A stored record may hold fewer levels than this game has, or none at
    // all: the missing ones start locked with no stars, except the first
    // level, which a record without any (null or empty) leaves open, else the
    // map would offer nothing to ride.
    const std::size_t n = TotalLevels > 0 ? static_cast<std::size_t>(TotalLevels) : 0;
    if (!Stars) Stars = std::make_shared<std::vector<std::int32_t>>();
    if (!Levels) Levels = std::make_shared<std::vector<bool>>();
    if (Levels->empty() && n > 0) Levels->push_back(true);
    if (Stars->size() < n) Stars->resize(n, 0);
    if (Levels->size() < n) Levels->resize(n, false);
    if (data) {
        data->setStars(Stars);
        data->setLevels(Levels);
    }
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) currentLevel = static_cast<int>(i) + 1;
}

void LevelManger::LevelCompleted(int star, int Level) {
    recordCompleted(star, Level);
    reloadActiveScene();
}

void LevelManger::findCurrentLevel() {
    if (!Levels) return;
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) currentLevel = static_cast<int>(i) + 1;
}

void LevelManger::recordCompleted(int star, int Level) {
    Log::line(Level);
    if (Level < TotalLevels) {
        const int k = Prefs::getInt(prefs::Complete);
        if (k >= 1 && k < static_cast<int>(Levels->size()) &&
            k - 1 < static_cast<int>(Stars->size())) {
            (*Levels)[static_cast<std::size_t>(k)] = true;
            (*Stars)[static_cast<std::size_t>(k - 1)] = star;
            saveProgress();
        } else {
            Log::warn("progress: Complete = ", k,
                      " is not a level with a next one; nothing recorded");
        }
    }
    if (Level == 19 && Prefs::getInt(prefs::GameEnd) != 1) Prefs::setInt(prefs::GameEnd, 1);
    // The map shows the record as it is now: the marker moves on to the level
    // just unlocked, and the finished one shows its stars.
    findCurrentLevel();
    // Nothing else opens the show mode: a passed race (one star or more) on
    // its level does, the first time.
    if (Level == kShowModeLevel && star >= 1 && Prefs::getInt(prefs::Show) != 1) {
        Prefs::setInt(prefs::Show, 1);
        showModeJustOpened = true;
    }
}

void LevelManger::Completed(int star) {
    if (currentLevel < TotalLevels && currentLevel >= 1 &&
        currentLevel < static_cast<int>(Levels->size())) {
        Log::line(currentLevel);
        (*Levels)[static_cast<std::size_t>(currentLevel)] = true;
        (*Stars)[static_cast<std::size_t>(currentLevel - 1)] = star;
        saveProgress();
        findCurrentLevel();
    }
    reloadActiveScene();
}

void LevelManger::Unlock_All_Levels() {
    while (currentLevel < TotalLevels) {
        Log::line("Unlocked = ", currentLevel);
        if (currentLevel >= 0 && currentLevel < static_cast<int>(Levels->size()))
            (*Levels)[static_cast<std::size_t>(currentLevel)] = true;
        if (currentLevel >= 1 && currentLevel - 1 < static_cast<int>(Stars->size()))
            (*Stars)[static_cast<std::size_t>(currentLevel - 1)] = 0;
        saveProgress();
        currentLevel += 1;
    }
}

void LevelManger::Reset() {
    freshRecord(true);
    currentLevel = 0;
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) currentLevel = static_cast<int>(i) + 1;
    Save();
    reloadActiveScene();
}

void LevelManger::MainMenu() {
    loadScene("MainMenu");
    Adverts::showInterstitial();
}

void LevelManger::reloadActiveScene() {
    loadScene(activeSceneName());
}

// A reset stores the first-run flag so that the next start rebuilds the
// record; a level recorded after it is progress, and the flag would have
// that next start throw it away.
void LevelManger::saveProgress() {
    IsGameStartedFirstTime = false;
    Save();
}

void LevelManger::Save() {
    if (data) {
        data->setStars(Stars);
        data->setHighScore(highScore);
        data->setLevels(Levels);
        data->setIsGameStartedFirstTime(IsGameStartedFirstTime);
    }
    std::string why;
    if (!ensureDirectory(progressPath().parent_path(), &why)) {
        Log::warn("progress: cannot save: ", why);
        return;
    }
    if (auto saved = ProgressFile::save(progressPath(), data); !saved)
        Log::warn("progress: cannot save: ", saved.error); // the old file is still there
}

void LevelManger::Load() {
    auto status = ProgressFile::load(progressPath(), data);
    if (status == ProgressFile::Status::Unreadable)
        Log::warn("progress: ", ProgressFile::read(progressPath()).error);
}

int LevelManger::starsOf(int level) const {
    if (!Stars || level < 1 || level > static_cast<int>(Stars->size())) return 0;
    return (*Stars)[static_cast<std::size_t>(level - 1)];
}

bool LevelManger::isUnlocked(int level) const {
    if (!Levels || level < 1 || level > static_cast<int>(Levels->size())) return false;
    return (*Levels)[static_cast<std::size_t>(level - 1)];
}
