#include "game/onfoot/hit_onpoint.h"

#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/character_status_c.h"
#include "game/kit/patrolling_enemy_ai_c.h"
#include "game/onfoot/game_controller.h"
#include "game/onfoot/health_bar_c.h"
#include "game/race/quest_manager.h"

using namespace engine;

namespace {
constexpr float kRushStep = 2.0f;   // metres per frame, not scaled by the frame time
constexpr float kArrival = 20.0f;   // metres: close enough to strike
constexpr float kCameraTurn = 1.0f; // degrees per frame
constexpr float kSlowMotion = 0.5f;

// Whether a struck collider is an enemy that may be picked now.
bool targetable(const Collider& c) {
    if (!c.gameObject().compareTag("Enemy")) return false;
    auto* ai = c.gameObject().getComponentInParent<PatrollingEnemyAIC>();
    GameObject* marker = ai ? ai->aiTarget.get() : nullptr;
    return marker && marker->activeSelf();
}
} // namespace

void HitOnpoint::start() {
    anim = Ref<Animator>(getComponent<Animator>());
    if (GameObject* cam = findWithTag("MainCamera")) MainCam = Ref<GameObject>(cam);
    QM = Ref<QuestManager>(findObjectOfType<QuestManager>());
    AttackLeft = Prefs::getInt(prefs::Atk);
    if (Text* t = AttackLeftText.get()) t->setText(std::to_string(AttackLeft));
}

std::optional<Vec2> HitOnpoint::tapThisFrame() {
    if (VirtualInput::touchCount() >= 1) {
        const Touch touch = VirtualInput::getTouch(0);
        if (touch.phase == TouchPhase::Began) return touch.position;
        return std::nullopt;
    }
    // No finger down: the mouse's left button taps where the pointer is,
    // unless the press is on the interface (a button over an enemy is the
    // button's) or the pointer is locked to steering.
    if (!VirtualInput::getMouseButtonDown(0) ||
        VirtualInput::cursorLockState() == CursorLockMode::Locked)
        return std::nullopt;
    const Vec2 at = VirtualInput::mousePosition();
    if (const UiSystem* ui = UiSystem::find(); ui && ui->isPointerOverUi(at)) return std::nullopt;
    return at;
}

GameObject* HitOnpoint::targetObject() const {
    return target_.get();
}

void HitOnpoint::showGameButtons(bool on) {
    // An attack that runs past the race's end leaves the result screen alone.
    if (QuestManager* qm = QM.get(); qm && !(on && qm->raceOver()))
        if (GameObject* b = qm->GameBtns.get()) b->setActive(on);
}

void HitOnpoint::setBool(const char* name, bool value) {
    if (Animator* a = anim.get()) a->setBool(name, value);
}

void HitOnpoint::update() {
    // Paused: no pick, and a rush under way waits. Its per-frame step would
    // otherwise carry on, and the slow motion at its arrival would start the
    // paused race again behind the pause panel.
    if (Time::timeScale() == 0.0f) return;
    // 1. Pick: touch 0 just began, or a click on the course.
    if (GetTarget) {
        const std::optional<Vec2> tap = tapThisFrame();
        Camera* camera = Camera::main();
        if (tap && camera) {
            const Ray ray = camera->screenPointToRay(*tap);
            const RaycastHit struck = Physics::raycast(
                ray.origin, ray.direction, Physics::kInfinity, kAllLayers, QueryTriggers::Collide);
            if (Collider* c = struck.collider.get(); c && targetable(*c)) {
                hit = struck; // a miss leaves the last pick's hit as it was
                target_ = Ref<GameObject>(c->gameObject());
                showGameButtons(false);
                AttackLeft -= 1;
                if (Text* t = AttackLeftText.get()) t->setText(std::to_string(AttackLeft));
                Prefs::setInt(prefs::Atk, AttackLeft);
                Attack = true;
                GetTarget = false;
                setBool("Attack", true);
            }
        }
    }
    // 2. Rush, by a fixed step a frame.
    if (Attack) {
        GameObject* t = targetObject();
        if (t) {
            transform().lookAt(t->transform().position());
            transform().setPosition(transform().position() + transform().forward() * kRushStep);
        }
        if (!t || distance(transform().position(), t->transform().position()) < kArrival) {
            setBool("Attack", false);
            setBool("EndAttack", true);
            Time::setTimeScale(kSlowMotion);
            if (GameObject* c = MainCam.get()) c->setActive(false);
            if (GameObject* c = OtherCam.get()) c->setActive(true);
            Attack = false;
            startSequence(waitForAtatck());
        }
    }
    // 3. The attack camera circles the rider.
    if (GameObject* cam = OtherCam.get(); cam && cam->activeInHierarchy()) {
        cam->transform().rotateAround(transform().position(), {0.0f, 1.0f, 0.0f}, kCameraTurn);
        cam->transform().lookAt(transform().position());
    }
}

Sequence HitOnpoint::waitForAtatck() {
    co_await wait(0.5f);
    if (GameObject* t = targetObject()) {
        if (HitParticles)
            instantiate(HitParticles, t->transform().position(), HitParticles.rotation);
        if (atkSound)
            if (auto* source = getComponent<AudioSource>()) source->playOneShot(atkSound);
    }
    co_await wait(0.5f);
    // The target may have gone meanwhile (another hit, a spawner's cleanup).
    if (GameObject* t = targetObject())
        if (auto* status = t->getComponentInParent<CharacterStatusC>(); status && !status->dead) {
            status->death();
            Kills += 1;
        }
    co_await wait(0.5f);
    // Back to the race's own speed: full, or the finish's slow motion when
    // the line was crossed meanwhile (or the hints' tenth while they run).
    const QuestManager* qm = QM.get();
    Time::setTimeScale(qm ? qm->raceTimeScale() : 1.0f);
    co_await wait(2.5f);
    // Past the finish the race's own finish camera has taken over.
    if (GameObject* c = MainCam.get(); c && !(QM && QM->raceOver())) c->setActive(true);
    if (GameObject* c = OtherCam.get()) c->setActive(false);
    setBool("EndAttack", false);
    showGameButtons(true);
    Rearm();
}

void HitOnpoint::Rearm() {
    if (!Attack && AttackLeft > 0) GetTarget = true;
}

void installDeathRules() {
    CharacterStatusC::deathRules = [](CharacterStatusC& status) {
        GameObject& self = status.gameObject();
        QuestManager* qm = QuestManager::ins.get();
        if (self.compareTag("Player")) {
            if (!qm) return; // in the yard the player just respawns
            qm->QuestFail();
            if (Button* pause = qm->pauseBtn.get()) pause->setInteractable(false);
            VirtualInput::setCursorLockState(CursorLockMode::None);
            if (auto* bar = self.getComponentInChildren<HealthBar1>(true)) {
                bar->_currentHealth = 0;
                if (Image* fill = bar->_healthSlider.get()) fill->setFillAmount(0.0f);
            }
        } else if (self.compareTag("Enemy")) {
            if (GamePlay* play = findObjectOfType<GamePlay>(); play && play->PopUpsTemplate) {
                GameObject& pop = instantiate(play->PopUpsTemplate, self.transform().position(),
                                              self.transform().rotation());
                if (Text* t = pop.getComponentInChildren<Text>()) t->setText("100");
            }
            if (qm) qm->currentScore += Random::range(75, 150);
        }
    };
}
