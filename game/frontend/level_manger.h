#pragma once
// Level progression: which levels are unlocked and how many stars each has
// earned. The first instance made in a run lives for the whole run and owns
// the progress file; later ones (one per load of a scene that holds one) build
// their scene's level icons and go away at the end of their first frame.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/frontend/level_data.h"

class LevelManger : public engine::Component {
  public:
    static inline engine::Ref<LevelManger> ins;

    // ---- configuration ----
    int TotalLevels = 0;
    engine::Ref<engine::GameObject> parentFirst, parentSecond;
    engine::ObjectTemplate IconTemplate;
    bool zigzag = false;
    bool icons = false;
    std::vector<std::string> icon; // sprite names, one per level
    std::string FileName = "progress";

    // ---- state (mirrors of the stored record) ----
    LevelData::Int32Array Stars;
    int highScore = 0;
    LevelData::BoolArray Levels;
    bool IsGameStartedFirstTime = false;
    // Set when a result has just opened the show mode; the level map says so
    // once and clears it. Not stored: the map shows right after the result.
    bool showModeJustOpened = false;
    // Passing this level for the first time opens the show mode.
    static constexpr int kShowModeLevel = 5;
    int currentLevel = 0;

    void awake() override;
    void onDestroy() override;

    void LevelCompleted(int star, int Level);
    // LevelCompleted without the scene reload: records the stars and the
    // unlock and saves, for a race that records its result before it is left.
    void recordCompleted(int star, int Level);
    void Completed(int star);
    void Unlock_All_Levels();
    void Reset();
    void MainMenu();
    void InitializeLevel();
    void InitializeIcon();
    void InitializVariables();
    void Save();
    void Load();

    // Where the progress file lives: the data directory, FileName, ".dat".
    std::filesystem::path progressPath() const;
    const std::shared_ptr<LevelData>& record() const { return data; }
    // Stars of a level (1-based); 0 outside the arrays.
    int starsOf(int level) const;
    bool isUnlocked(int level) const;

  private:
    void buildIcons(bool alternate);
    // The last unlocked level, where the map's marker goes.
    void findCurrentLevel();
    void freshRecord(bool firstTimeFlag);
    void reloadActiveScene();
    // Saves a recorded level: no longer a first run, even just after a reset.
    void saveProgress();

    std::shared_ptr<LevelData> data;
};
