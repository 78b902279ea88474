#pragma once
// The race screen: instruction panel, countdown, counters, riding controls,
// pause and result panels. Built once per race scene and wired to the race
// controller.

class QuestManager;

namespace scenes {
// Builds the race screen under a new canvas and fills the race controller's
// panel, text and button fields; binds every button.
void buildRaceScreen(QuestManager& quest);
} // namespace scenes
