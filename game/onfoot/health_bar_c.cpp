/*
 * Draws the player's status with immediate-mode calls and eases a fill image over a character.
 * HealthBarC finds its player in awake, then reads CharacterStatusC afresh on each onGui call, so
 * it holds no copy of the values. HealthBar1 takes the maximum and the name in start and moves its
 * fill a little on each update.
 */
#include "game/onfoot/health_bar_c.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/character_status_c.h"

using namespace engine;

namespace {
// A bar of a value whose maximum is 0 has no width to draw (it would be
// infinite, or undefined at 0 of 0): it shows empty.
float drawable(float width) {
    // Catches both results of a zero maximum: 50 / 0 gives infinity and 0 / 0 gives NaN.
    return std::isfinite(width) ? width : 0.0f;
}
} // namespace

std::string HealthBarC::general(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", value);
    return buf;
}

void HealthBarC::awake() {
    if (!player) player = Ref<GameObject>(findWithTag("Player"));
    // The value labels get the width of a full bar, 1.6 * 100 = 160 pixels by default, so their
    // box does not shrink with the health.
    hptext = barMultiply * 100.0f;
}

void HealthBarC::onGui(Gui& gui) {
    GameObject* p = player.get();
    const CharacterStatusC* s = p ? p->getComponent<CharacterStatusC>() : nullptr;
    if (!s) return;
    // Scaled as the interface's canvases are, so what they place beside the
    // bars stays beside them on a window of any shape.
    const float k =
        std::min(static_cast<float>(Screen::width()) / static_cast<float>(Screen::kDefaultWidth),
                 static_cast<float>(Screen::height()) / static_cast<float>(Screen::kDefaultHeight));
    // Positions and sizes share the one factor k, the smaller ratio: a 2560 x 720 window gives
    // min(2, 1) = 1.
    auto at = [k](Vec2 pos, float w, float h) { return Rect{pos.x * k, pos.y * k, w * k, h * k}; };
    // As floats, a zero maximum yields a non-finite width that drawable can catch; an integer
    // division by zero would be undefined.
    const float H = static_cast<float>(s->maxHealth), X = static_cast<float>(s->maxExp);
    gui.drawTexture(
        at(maxHpBarPosition, static_cast<float>(maxHpBarWidth), static_cast<float>(maxHpBarHeigh)),
        maxHpBar);
    // Health and experience times 100 are whole numbers before the division.
    gui.drawTexture(at(hpBarPosition,
                       drawable(barMultiply * (static_cast<float>(s->health * 100) / H)),
                       static_cast<float>(barHeight)),
                    hpBar);
    // With 30 of 40 mana this is 75 * 1.6 = 120 pixels, before at() applies k.
    gui.drawTexture(at(mpBarPosition, drawable((s->mana * 100.0f / s->maxMana) * barMultiply),
                       static_cast<float>(barHeight)),
                    mpBar);
    gui.drawTexture(at(expBarPosition,
                       drawable(barMultiply * (static_cast<float>(s->exp * 100) / X)),
                       static_cast<float>(expBarHeight)),
                    expBar);
    // Copies are scaled, because scaling the members themselves would compound k on every call.
    GuiStyle ts = textStyle, hs = hpTextStyle;
    // Adding 0.5 before the cast rounds to the nearest whole size.
    ts.fontSize = static_cast<int>(static_cast<float>(ts.fontSize) * k + 0.5f);
    hs.fontSize = static_cast<int>(static_cast<float>(hs.fontSize) * k + 0.5f);
    gui.label(at(levelPosition, 50.0f, 50.0f), general(s->level), ts);
    gui.label(at(hpBarPosition, hptext, static_cast<float>(barHeight)),
              std::to_string(s->health) + "/" + general(H), hs);
    gui.label(at(mpBarPosition, hptext, static_cast<float>(barHeight)),
              general(s->mana) + "/" + general(s->maxMana), hs);
}

void HealthBar1::start() {
    if (auto* s = getComponent<CharacterStatusC>()) _maxHealth = static_cast<float>(s->maxHealth);
    if (Text* t = NameText.get()) t->setText(gameObject().name());
}

void HealthBar1::update() {
    auto* s = getComponent<CharacterStatusC>();
    if (!s || s->health >= s->maxHealth) return;
    _currentHealth = s->health;
    if (Image* bar = _healthSlider.get()) {
        // The clamp keeps the step from overshooting the wanted fill.
        const float t = std::clamp(Time::fixedDeltaTime() * 2.5f, 0.0f, 1.0f);
        const float want = static_cast<float>(_currentHealth) / _maxHealth;
        // Covers the share t of the remaining gap: with t = 0.05, a fill of 1 and a wanted 0.25,
        // the next fill is 0.9625.
        bar->setFillAmount(bar->fillAmount() + (want - bar->fillAmount()) * t);
    }
}
