#pragma once
// Markers placed on scene objects that only look up the race controller
// when the scene starts (none in a scene without a race).

#include "engine/core/engine.h"

class QuestManager;

class Findable : public engine::Component {
  public:
    engine::Ref<QuestManager> Quest;
    void start() override;
};

class Arrow : public engine::Component {
  public:
    engine::Ref<QuestManager> Quests;
    int counter = 0;
    void start() override;
};
