#pragma once
// The settings panel, the same in the main menu and on the pause screen.

#include <functional>

#include "engine/core/engine.h"

class SettingsMenu;

namespace scenes {
// Builds the panel (hidden) on `canvas`; `onClose` runs when it closes.
SettingsMenu& buildSettingsPanel(engine::GameObject& canvas, std::function<void()> onClose);
} // namespace scenes
