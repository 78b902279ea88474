/*
 * Moves a scripted racer by setting its transform directly, towards one checkpoint after another.
 * start launches setUp, whose delayed RaceStarted lets update begin; step is the index of the
 * current checkpoint. The racer's and the jockey's animators are given the same flags. Obstacle
 * and finish triggers act beside this path, and the finish clears RaceStarted and disables the
 * component.
 */
#include "game/opponents/race_controller.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"

using namespace engine;

Animator* RaceController::racerAnimator() const {
    GameObject* r = Racer.get();
    return r ? r->getComponentInChildren<Animator>() : nullptr;
}

void RaceController::setRun(bool run) {
    if (Animator* a = racerAnimator()) a->setBool("run", run);
    if (Animator* j = JockeyRacer.get()) j->setBool("run", run);
}

void RaceController::start() {
    startSequence(setUp());
}

Sequence RaceController::setUp() {
    if (!Racer) Racer = Ref<GameObject>(gameObject());
    co_await engine::wait(2.5f);
    RaceStarted = true;
    setRun(true);
}

void RaceController::update() {
    GameObject* r = Racer.get();
    // After the last checkpoint step equals the list's size, and the racer stays where it is with
    // "run" still set.
    if (!RaceStarted || !r || step < 0 || step >= static_cast<int>(CheckPoint.size())) return;
    GameObject* target = CheckPoint[static_cast<std::size_t>(step)].get();
    if (!target) {
        step += 1; // a checkpoint that is gone is passed
        return;
    }
    Transform& t = r->transform();
    const Vec3 goal = target->transform().position();
    // It runs straight at the checkpoint, climbing or dropping with it, so it
    // faces the checkpoint itself rather than a point at its own height.
    t.lookAt(goal);
    t.setPosition(moveTowards(t.position(), goal, Speed * Time::deltaTime()));
    // Coming within 2.5 m is enough, so the racer turns for the next checkpoint before touching
    // this one.
    if (distance(t.position(), goal) < 2.5f) step += 1;
}

void RaceController::onTriggerEnter(Collider& other) {
    if (!racerAnimator()) return;
    const GameObject& g = other.gameObject();
    if (g.compareTag("Obstacle")) {
        startSequence(jump());
        if (Animator* a = racerAnimator()) a->play("Jump");
        if (Animator* j = JockeyRacer.get()) j->play("Jump");
    } else if (g.compareTag("Finish")) {
        RaceStarted = false;
        setRun(false);
        setEnabled(false);
    }
}

Sequence RaceController::jump() {
    // Looked up at each use, since the racer may be gone after a wait.
    auto box = [this]() -> BoxCollider* {
        GameObject* r = Racer.get();
        return r ? r->getComponent<BoxCollider>() : nullptr;
    };
    auto setJump = [this](bool on) {
        if (Animator* a = racerAnimator()) a->setBool("Jump", on);
        if (Animator* j = JockeyRacer.get())
            if (auto* ja = j->gameObject().getComponent<Animator>()) ja->setBool("Jump", on);
    };
    if (BoxCollider* b = box()) b->setEnabled(false);
    setJump(true);
    co_await engine::wait(0.3f);
    setJump(false);
    // The collider returns 1.8 seconds after take-off: 0.3 with the jump flag set and 1.5 more.
    co_await engine::wait(1.5f);
    if (BoxCollider* b = box()) b->setEnabled(true);
}
