#pragma once
// A level icon on the level map: number, lock, stars and the current-level
// marker; pressing an unlocked one starts its level through the loading screen.

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class Levels : public engine::Component {
  public:
    bool Unlock = false;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Text> LevelNo;
    std::vector<engine::Ref<engine::GameObject>> Stars;
    engine::Ref<engine::GameObject> CurrentLevel;
    engine::Ref<engine::GameObject> LockIcon;
    engine::Ref<engine::Text> BestTime; // ours: the level's best time, once won

    void start() override;
    void Play();
    void InitializeLevel();
    void InitializeIcons();

  private:
    int levelNumber() const;
};
