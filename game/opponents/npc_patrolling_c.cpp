/*
 * Drives a racer as a small state machine: 0 waits, 1 runs for a set time, 2 runs to a point. Each
 * frame update deals with a freeze, moves along the facing, chooses a run if the racer is waiting,
 * and then checks whether the run is over. WaypointStep, RandomWaypoint and RandomTurning begin a
 * run and clear the timer; goIdle ends it. Trigger events work beside this loop on pickups,
 * obstacles and laps, until the last finish disables the component.
 */
#include "game/opponents/npc_patrolling_c.h"

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/race/quest_manager.h"

using namespace engine;

int NPCPatrollingC::waypointCount() const {
    return static_cast<int>(waypoints.size());
}

void NPCPatrollingC::start() {
    // The racer is put on the first waypoint while step is still 0 by default, so its first run
    // heads for the spot it stands on and is over at once.
    if (waypointCount() >= 2)
        if (GameObject* first = waypoints[0].get())
            transform().setPosition(first->transform().position());
    if (!mainModel) mainModel = Ref<GameObject>(gameObject());
    if (!animator && useGraph)
        if (GameObject* m = mainModel.get()) animator = Ref<Animator>(m->getComponent<Animator>());
    // Without a quest manager the configured speeds stay, and so does myCurrentLap, whose default
    // of 0 makes the first finish the last.
    if (QuestManager* qm = QuestManager::ins.get()) {
        const RaceLevels& L = qm->level();
        MinSpeed = static_cast<float>(L.OpponentMinSpeed);
        MaxSpeed = static_cast<float>(L.OpponentMaxSpeed);
        myCurrentLap = L.Laps;
    }
    player = Ref<MountControllerC>(findObjectOfType<MountControllerC>());
    controller_ = Ref<CharacterController>(getComponent<CharacterController>());
    body_ = Ref<Rigidbody>(getComponent<Rigidbody>());
    // Until the first draw the racer keeps its configured speed, which need not lie within the
    // level's bounds.
    invokeRepeating("speedController", 2.5f, 2.5f, [this] { speedController(); });
}

void NPCPatrollingC::speedController() {
    speed = Random::range(MinSpeed, MaxSpeed);
}

void NPCPatrollingC::crossFade(const std::string& clip) {
    if (clip.empty()) return;
    if (GameObject* m = mainModel.get())
        if (auto* clips = m->getComponent<ClipPlayer>()) clips->crossFade(clip, 0.2f);
}

void NPCPatrollingC::runAnimation() {
    if (useGraph) {
        if (Animator* a = animator.get()) a->setBool("run", true);
    } else {
        crossFade(movingAnimation);
    }
}

void NPCPatrollingC::goIdle() {
    // In graph mode "run" stays set, so the short wait between two waypoints does not break the
    // gallop; a freeze or the finish clears it.
    if (!useGraph) crossFade(idleAnimation);
    state = 0;
    // Counts the current frame, because update adds dt only on the paths that do not end a run.
    wait = Time::deltaTime();
}

void NPCPatrollingC::update() {
    const float dt = Time::deltaTime();
    // 1. Frozen.
    if (freeze || GlobalConditionC::freezeAll) {
        // A freeze drops the current run. Since step moves on when a run begins, a racer stopped
        // on its way to waypoint 1 heads for waypoint 2 after the thaw.
        if (useGraph) {
            if (Animator* a = animator.get()) a->setBool("run", false);
        } else {
            crossFade(idleAnimation);
        }
        wait = 0.0f;
        state = 0;
        return;
    }
    // 2. Move along the facing.
    if (state == 1 || state == 2) {
        const Vec3 stepAhead = transform().forward() * (speed * dt);
        if (CharacterController* cc = controller_.get())
            cc->move(stepAhead);
        else if (Rigidbody* body = body_.get())
            body->movePosition(transform().position() + stepAhead);
    }
    // 3. Choose the next run.
    const MountControllerC* p = player.get();
    // The go signal is read from the player's mount, so without one no run begins.
    if (wait >= idleDuration && state == 0 && !RaceEnd && p && p->StartRace) {
        if (waypointCount() < 2)
            RandomTurning();
        else if (randomWaypoints)
            RandomWaypoint();
        else if (step < waypointCount())
            WaypointStep();
    }
    // 4. Finish the run.
    if (state == 1 && wait >= moveDuration) {
        goIdle();
    } else if (state == 2) {
        if (GameObject* target = headToPoint.get()) {
            // Kept upright: the waypoints lie on the ground and the controller
            // rides its skin of air above it, so facing the point itself would
            // tip the racer's nose down, more the closer it came, at every
            // waypoint. The controller follows the ground on its own.
            Vec3 at = target->transform().position();
            at.y = transform().position().y;
            transform().lookAt(at);
        }
        // If the target is gone, GetDestination gives the racer's own position, the distance is 0
        // and the run ends here.
        distance = engine::distance(transform().position(), GetDestination());
        // On a straight approach a frame's move of up to 0.4 cannot jump over this reach; at speed
        // 7 that allows frames of about 0.057 seconds. After an overshoot lookAt turns the racer
        // back.
        if (distance <= 0.2f)
            goIdle();
        else
            wait += dt;
    } else {
        wait += dt;
    }
}

Vec3 NPCPatrollingC::GetDestination() const {
    const GameObject* target = headToPoint.get();
    Vec3 d = target ? target->transform().position() : transform().position();
    // Height is left out of the distance, or a waypoint lying lower than the racer's origin might
    // never come within reach.
    d.y = transform().position().y;
    return d;
}

void NPCPatrollingC::WaypointStep() {
    headToPoint = waypoints[static_cast<std::size_t>(step)];
    runAnimation();
    wait = 0.0f;
    state = 2;
    // With three waypoints the order is 0, 1, 2, 0, so the course repeats for every lap.
    step = (step + 1) % waypointCount();
}

void NPCPatrollingC::RandomWaypoint() {
    // The same waypoint may be drawn twice running; the racer is then already there and the run
    // ends at once.
    headToPoint = waypoints[static_cast<std::size_t>(Random::range(0, waypointCount()))];
    // Unlike a step along the course, "run" is set only when a moving clip is configured.
    if (!movingAnimation.empty()) runAnimation();
    wait = 0.0f;
    state = 2;
}

void NPCPatrollingC::RandomTurning() {
    Vec3 e = transform().eulerAngles();
    e.y = static_cast<float>(Random::range(0, 360));
    transform().setEulerAngles(e);
    runAnimation();
    wait = 0.0f;
    state = 1;
}

void NPCPatrollingC::onTriggerEnter(Collider& other) {
    GameObject& v = other.gameObject();
    if (v.compareTag("Boost") || v.compareTag("Coin")) {
        startSequence(ResetPower(Ref<GameObject>(v)));
    } else if (v.compareTag("Obstacle")) {
        if (useGraph) {
            if (Animator* a = animator.get()) a->play("Jump");
        } else {
            crossFade(JumpAnimation);
        }
        startSequence(JumpController());
    } else if (v.compareTag("Finish") && !RaceEnd) {
        // With three laps the count goes 3, 2, 1 over the first two finishes, and the third ends
        // the race.
        if (myCurrentLap <= 1) {
            if (Animator* a = animator.get()) {
                a->setBool("run", false);
                a->setTrigger("End");
            }
            // Keeps another finish volume from raising the shared arrival count a second time.
            RaceEnd = true;
            if (QuestManager* qm = QuestManager::ins.get()) qm->ArrivedAtPosition += 1;
            setEnabled(false);
        } else {
            myCurrentLap -= 1;
        }
    }
}

Sequence NPCPatrollingC::ResetPower(Ref<GameObject> pickup) {
    if (GameObject* g = pickup.get()) g->setActive(false);
    co_await engine::wait(2.5f);
    // The reference is resolved again because the pickup may have been destroyed during the wait.
    if (GameObject* g = pickup.get()) g->setActive(true);
}

Sequence NPCPatrollingC::JumpController() {
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    co_await engine::wait(0.75f);
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(true);
}

void NPCPatrollingC::onControllerColliderHit(const ControllerHit& hit) {
    CharacterController* self = controller_.get();
    Collider* other = hit.collider;
    if (!self || !other) return;
    const GameObject& g = other->gameObject();
    const bool passThrough = g.compareTag("Obstacle") || g.compareTag("Rod") ||
                             g.compareTag("Boost") || g.compareTag("Coin");
    Physics::ignoreCollision(*self, *other, passThrough);
}
