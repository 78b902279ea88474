#pragma once
// The player's health, mana and experience bars, level and value labels,
// drawn with the immediate-mode GUI at fixed places (pixels from the top-left
// corner of a 1280 x 720 screen; other window sizes scale them as the
// interface's canvases do, so that the whole layout fits). A full bar is
// 100 × `barMultiply` pixels; bars are not clamped, so more than the maximum
// draws a longer bar.
//
// HealthBar1 is a bar over any character: an interface image whose fill eases
// towards the character's health fraction while it is below its maximum,
// with an optional label showing the character's name.

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/gui.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class HealthBarC : public engine::Component {
  public:
    std::string maxHpBar = "hud_frame";
    std::string hpBar = "hud_hp";
    std::string mpBar = "hud_mp";
    std::string expBar = "hud_exp";
    engine::Vec2 maxHpBarPosition{20.0f, 20.0f};
    int maxHpBarWidth = 310;
    int maxHpBarHeigh = 115;
    engine::Vec2 hpBarPosition{152.0f, 48.0f};
    engine::Vec2 mpBarPosition{152.0f, 71.0f};
    engine::Vec2 expBarPosition{152.0f, 94.0f};
    engine::Vec2 levelPosition{24.0f, 86.0f};
    int barHeight = 19;
    int expBarHeight = 8;
    float barMultiply = 1.6f;
    engine::GuiStyle textStyle;
    engine::GuiStyle hpTextStyle;
    engine::Ref<engine::GameObject> player;
    float hptext = 100.0f;

    void awake() override;
    void onGui(engine::Gui& gui) override;
    // The value labels' number format: whole values without a decimal point,
    // at most 7 significant digits.
    static std::string general(double value);
};

class HealthBar1 : public engine::Component {
  public:
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> _healthSlider;
    int _currentHealth = 0;
    float _maxHealth = 0.0f;

    void start() override;
    void update() override;
};
