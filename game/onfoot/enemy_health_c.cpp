/*
 * update() takes the target from the attack component and times it out; onGui() draws whatever
 * target is held, reading its health afresh at each draw.
 */
#include "game/onfoot/enemy_health_c.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"

using namespace engine;

void EnemyHealthC::update() {
    auto* attack = getComponent<CharacterAttackC>();
    GameObject* last = attack ? attack->lastTarget.get() : nullptr;
    if (last && last != shown_.get()) {
        shown_ = Ref<GameObject>(*last);
        since_ = 0.0f;
    }
    // Swinging again at the same target keeps the bar up, though the target has not changed.
    if (attack && attack->lastTarget && attack->isCasting) since_ = 0.0f;
    since_ += Time::deltaTime();
    if (since_ > showSeconds) {
        shown_.reset();
        // Must be cleared too, or the next update() would see lastTarget differ from the empty
        // shown_ and bring the bar back.
        if (attack) attack->lastTarget.reset();
    }
}

void EnemyHealthC::onGui(Gui& gui) {
    GameObject* g = shown_.get();
    const CharacterStatusC* s = g ? g->getComponent<CharacterStatusC>() : nullptr;
    if (!s || s->maxHealth <= 0) return;
    const float k =
        static_cast<float>(Screen::height()) / static_cast<float>(Screen::kDefaultHeight);
    const float w = width * k, h = height * k;
    const float x = (static_cast<float>(Screen::width()) - w) * 0.5f, y = top * k;
    // The casts avoid integer division; the clamp keeps the fill inside its frame when health is
    // below zero or above maxHealth.
    const float f =
        std::clamp(static_cast<float>(s->health) / static_cast<float>(s->maxHealth), 0.0f, 1.0f);
    gui.drawTexture(Rect{x - 3 * k, y - 3 * k, w + 6 * k, h + 6 * k}, Color{0, 0, 0, 0.6f});
    gui.drawTexture(Rect{x, y, w * f, h}, Color{0.85f, 0.18f, 0.15f, 1});
    GuiStyle style;
    style.fontSize = static_cast<int>(16.0f * k + 0.5f);
    style.alignment = TextAnchor::MiddleCenter;
    gui.label(Rect{x, y, w, h}, g->name() + "  " + std::to_string(std::max(s->health, 0)), style);
}
