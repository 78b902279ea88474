/*
 * Ties the yard's objects to the player through trigger contacts, a message, keys polled each
 * frame and a distance check while the GUI is drawn. Code that needs the player's object finds it
 * by the "Player" tag at the time of use, so no reference goes stale. Event counts and the freeze
 * flag are shared with the game through GlobalConditionC's static members.
 */
#include "game/scenes/yard_parts.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/projectile_status_c.h"
#include "game/onfoot/gain_exp_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/health_bar_c.h"

using namespace engine;

void SwingGate::receive(std::string_view message) {
    if (message != "Open" || open) return;
    open = true;
    // Solid colliders go off at once, before the swing has finished, while triggers in the gate
    // keep working.
    for (Collider* c : gameObject().getComponentsInChildren<Collider>())
        if (!c->isTrigger()) c->setEnabled(false);
}

void SwingGate::update() {
    if (!open || angle_ >= openDegrees) return;
    // The step scales with openDegrees, so any angle takes one second: at 100 degrees, a 0.02 s
    // frame adds 2. The min stops the last step overshooting.
    angle_ = std::min(openDegrees, angle_ + openDegrees * Time::deltaTime());
    if (GameObject* h = hinge.get()) h->transform().setLocalEulerAngles({0.0f, angle_, 0.0f});
}

void HorseshoePickup::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // An eventId outside eventVar skips the count, but the reward is still given.
    if (eventId >= 0 && eventId < static_cast<int>(GlobalConditionC::eventVar.size()))
        GlobalConditionC::eventVar[static_cast<std::size_t>(eventId)] += 1;
    // A separate object carries the experience because the pickup itself is destroyed below.
    GameObject& reward = createObject("HorseshoeReward");
    reward.transform().setPosition(transform().position());
    reward.addComponent<GainEXPC>().expGain = expGain;
    destroy(reward, 0.5f);
    destroy(gameObject());
}

void DemoRestart::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) Restart();
}

void DemoRestart::Restart() {
    if (!rider) return;
    if (GameObject* old = current.get()) destroy(*old);
    current = Ref<GameObject>(instantiate(rider, startPosition, startRotation));
    restarts += 1;
}

void PetWhistle::update() {
    GameObject* player = findWithTag("Player");
    auto* attack = player ? player->getComponent<CharacterAttackC>() : nullptr;
    GameObject* pet = attack ? attack->pet.get() : nullptr;
    // An unset slider marks a bar not yet bound, so the widgets are set up once for each new pet.
    if (pet)
        if (auto* bar = pet->getComponent<HealthBar1>(); bar && !bar->_healthSlider) {
            bar->_healthSlider = petHealth;
            bar->NameText = petName;
            if (Image* fill = petHealth.get()) fill->setFillAmount(1.0f);
            if (Text* name = petName.get()) {
                std::string shown = pet->name();
                if (const auto at = shown.find("(Clone)"); at != std::string::npos) shown.erase(at);
                name->setText(shown);
            }
        }
    if (GameObject* panel = petPanel.get()) panel->setActive(pet != nullptr);

    const bool pressed = requested_ || VirtualInput::getKeyDown(KeyCode::Q) ||
                         VirtualInput::getKeyDown(KeyCode::JoystickButton3);
    // Cleared before the checks below, so a request made while the player is frozen is dropped,
    // not kept for later.
    requested_ = false;
    if (!pressed || !summon || GlobalConditionC::freezePlayer) return;
    GameObject* p = findWithTag("Player");
    if (!p) return;
    const Vec3 at = p->transform().position() + p->transform().right() * 1.2f;
    GameObject& s = instantiate(summon, at, p->transform().rotation());
    if (auto* projectile = s.getComponent<ProjectileStatusC>())
        projectile->shooter = Ref<GameObject>(*p);
}

void YardBack::update() {
    const bool free = VirtualInput::cursorLockState() != CursorLockMode::Locked;
    // wasFree_ still holds the last frame's state, so an Escape that frees the cursor in this same
    // frame does not also leave the yard.
    if (VirtualInput::getKeyDown(KeyCode::Escape) && wasFree_ && free) loadScene("MainMenu");
    wasFree_ = free;
}

void YardSign::onGui(Gui& gui) {
    GameObject* p = findWithTag("Player");
    if (!p || distance(p->transform().position(), transform().position()) > near) return;
    // Sizes follow the screen height: at twice the default, k is 2, the font 52 and the box 1200
    // by 80.
    const float k =
        static_cast<float>(Screen::height()) / static_cast<float>(Screen::kDefaultHeight);
    GuiStyle style;
    style.fontSize = static_cast<int>(26.0f * k + 0.5f);
    style.alignment = TextAnchor::MiddleCenter;
    style.colour = Color{1.0f, 0.85f, 0.3f, 1.0f};
    const float w = 600.0f * k, h = 40.0f * k;
    gui.box(Rect{(static_cast<float>(Screen::width()) - w) * 0.5f, 150.0f * k, w, h});
    gui.label(Rect{(static_cast<float>(Screen::width()) - w) * 0.5f, 150.0f * k, w, h}, text,
              style);
}
