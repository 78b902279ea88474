#pragma once
// The settings screen, opened from the main menu and the pause screen. Its
// pages hold rows: a caption, the value and the buttons that change it. Every
// change is saved and applied at once; the key rows wait for the next key
// press and refuse one another action of the same kind already uses.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/settings.h"

class SettingsMenu : public engine::Component {
  public:
    // One row of a page: how its value reads, and what a step (-1 or +1) does.
    struct Row {
        engine::Ref<engine::Text> value;
        std::function<std::string(const settings::GameSettings&)> describe;
        std::function<void(settings::GameSettings&, int step)> change;
    };
    // One key binding: the action and where its key is shown.
    struct KeyRow {
        std::string action;
        engine::Ref<engine::Text> value;
    };

    // ---- configuration ----
    std::vector<engine::Ref<engine::GameObject>> Pages;
    std::vector<engine::Ref<engine::Image>> Tabs; // one per page, the open one lit
    engine::Ref<engine::Text> Message;            // prompts and refusals
    std::vector<Row> rows;
    std::vector<KeyRow> keyRows;
    // After the panel closes (the scene shows what was under it again).
    std::function<void()> onClose;

    // ---- operations the buttons call ----
    void Open();
    void Close();
    void ShowPage(int page);
    void Change(int row, int step);
    void StartBinding(int keyRow);
    void ResetKeys();

    const settings::GameSettings& current() const { return settings_; }
    int page() const { return page_; }
    bool waitingForKey() const { return binding_ >= 0; }

    void update() override;
    void onDisable() override;

  private:
    void refresh();
    void say(const std::string& text);
    void stopBinding();

    settings::GameSettings settings_;
    int page_ = 0;
    int binding_ = -1;
};
