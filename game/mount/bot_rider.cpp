/*
 * Rides by writing to one virtual input source, so the mount is driven by the same axes and keys a
 * player uses. Each update() finds the mount's distance along the loop, and steering, jumping and
 * galloping work from that figure and the spots survey() collected. Presses that last one frame
 * are remembered in jumpHeld_ and tapping_ and let go on a later pass.
 */
#include "game/mount/bot_rider.h"

#include "engine/render/camera.h"
#include "game/kit/patrolling_enemy_ai_c.h"
#include "game/onfoot/hit_onpoint.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_motor.h"
#include "game/content/track.h"
#include "game/mount/mount_controller_c.h"

using namespace engine;

BotRider::BotRider(const Track& track, Style style)
    : track_(track), style_(style), source_(VirtualInput::newSource()) {}

BotRider::Style BotRider::parse(const std::string& name, bool* ok) {
    if (ok) *ok = true;
    if (name == "bot") return Style::Bot;
    if (name == "late") return Style::Late;
    if (name == "idle") return Style::Idle;
    if (ok) *ok = false;
    return Style::Idle;
}

const char* BotRider::name(Style style) {
    switch (style) {
    case Style::Bot:
        return "bot";
    case Style::Late:
        return "late";
    case Style::Idle:
        return "idle";
    }
    return "idle";
}

void BotRider::onDisable() {
    VirtualInput::release(source_);
}

float BotRider::ahead(float from, float to) const {
    // Distance is measured forwards round the loop: on a 400 m track, going from 390 to 10 gives
    // -380, then 20.
    float d = to - from;
    if (d < 0.0f) d += track_.length();
    return d;
}

void BotRider::press(std::string_view axis, float value) {
    VirtualInput::setAxis(axis, value, source_);
}

// Runs once, on the first update of a started race; distances are fixed from then on, while each
// object's active flag is read every frame.
void BotRider::survey() {
    // Jump volumes are the obstacle objects that are not rods.
    for (GameObject* g : findGameObjectsWithTag("Obstacle"))
        if (!g->transform().parent() ||
            !g->transform().parent()->gameObject().compareTag("Obstacle"))
            obstacles_.push_back(
                {track_.distanceOf(g->transform().position()), Ref<GameObject>(g)});
    for (GameObject* g : findGameObjectsWithTag("Coin"))
        coins_.push_back({track_.distanceOf(g->transform().position()), Ref<GameObject>(g)});
    surveyed_ = true;
}

void BotRider::update() {
    if (style_ == Style::Idle) return;
    MountControllerC* mount = MountControllerC::ins.get();
    if (!mount || !mount->StartRace || !mount->enabled()) {
        // Without this the last steering and gallop key would stay pressed after the mount is
        // disabled at the finish.
        VirtualInput::release(source_);
        return;
    }
    if (!surveyed_) survey();
    if (style_ == Style::Bot) tapEnemies(*mount);
    const Transform& body = mount->transform();
    const Vec3 pos = body.position();
    // Riders move a few metres a frame at most: look near the last place first.
    const float at =
        lastAt_ < 0.0f ? track_.distanceOf(pos) : track_.distanceOf(pos, lastAt_, 30.0f);
    lastAt_ = at;
    const CharacterMotor* motor = mount->motor.get();
    const float speed = motor ? motor->maxForwardSpeed : mount->runSpeed;

    // Line: the centre, or the lane of the next row of coins.
    float lane = 0.0f;
    for (const Spot& c : coins_)
        if (c.object && c.object->activeInHierarchy()) {
            const float d = ahead(at, c.at);
            if (d > 2.0f && d < 28.0f) {
                // The dot product with the track's right gives a signed sideways offset from the
                // centre line, which the aim point below then keeps.
                lane = glm::dot(c.object->transform().position() - track_.pointAt(c.at),
                                track_.rightAt(c.at));
                break;
            }
        }
    const float aim = at + lookAhead;
    const Vec3 target = track_.pointAt(aim) + track_.rightAt(aim) * lane;
    const Vec3 to = target - pos;
    const float wanted = std::atan2(to.x, to.z) * 57.29578f;
    const float heading = std::atan2(body.forward().x, body.forward().z) * 57.29578f;
    const float error = deltaAngle(heading, wanted);
    // An error of 6 degrees steers 0.5 and 12 or more is full lock; below 1.5 the axis rests so
    // the mount doesn't weave.
    press("Horizontal", std::abs(error) < 1.5f ? 0.0f : std::clamp(error / 12.0f, -1.0f, 1.0f));

    // Jumps: one frame of the jump axis when the next obstacle is in reach.
    if (jumpHeld_) {
        press("Jump", 0.0f);
        jumpHeld_ = false;
    }
    // With no active obstacle this stays far beyond the lead, so no jump is pressed.
    float nearest = 1e9f;
    for (const Spot& o : obstacles_)
        if (o.object && o.object->activeInHierarchy()) nearest = std::min(nearest, ahead(at, o.at));
    // Too late: the front of the capsule is all but at the rods already.
    const float lead = style_ == Style::Late ? 1.3f : speed * jumpLead + 1.0f;
    // The window is a tenth of a second of travel, at least 1 m, so ordinary frames can't step
    // over it. At 10 m/s with a jumpLead of 0.42 the lead is 5.2, and the press falls between 4.2
    // and 5.2 m.
    if (!mount->inAir && nearest <= lead && nearest > lead - std::max(1.0f, speed * 0.1f)) {
        press("Jump", 1.0f);
        jumpHeld_ = true;
    }

    // Gallop on straights while the stamina lasts.
    const bool straight = std::abs(track_.turnAhead(at, 30.0f)) < 20.0f;
    // Two limits keep the key from flickering: gallop starts above 30 and stops below 12, just
    // over the 10 at which the mount stops answering P.
    if (galloping_ && (mount->Stamina < 12.0f || !straight))
        galloping_ = false;
    else if (!galloping_ && mount->Stamina > 30.0f && straight)
        galloping_ = true;
    VirtualInput::setKey(KeyCode::P, galloping_, source_);
}

void BotRider::tapEnemies(MountControllerC& mount) {
    // A tap lasts one frame, as a player's finger would.
    if (tapping_) {
        // Ended at the point where it began, so it reads as a tap and not a drag.
        VirtualInput::touchEnded(kTapFinger, tapAt_);
        tapping_ = false;
        return;
    }
    const auto* attack = mount.getComponent<HitOnpoint>();
    Camera* camera = Camera::main();
    if (!attack || !attack->GetTarget || attack->AttackLeft <= 0 || !camera) return;
    // The age starts at the full interval, so the first pass looks the enemies up at once.
    enemiesAge_ += Time::unscaledDeltaTime();
    if (enemiesAge_ >= kEnemyLookup) {
        enemiesAge_ = 0.0f;
        enemies_.clear();
        for (GameObject* enemy : findGameObjectsWithTag("Enemy"))
            enemies_.emplace_back(*enemy);
    }
    const Vec3 from = mount.transform().position();
    const Vec3 facing = mount.transform().forward();
    for (const Ref<GameObject>& ref : enemies_) {
        GameObject* enemy = ref.get();
        if (!enemy) continue;
        const auto* mind = enemy->getComponentInParent<PatrollingEnemyAIC>();
        const GameObject* marker = mind ? mind->aiTarget.get() : nullptr;
        if (!marker || !marker->activeSelf() || !enemy->activeInHierarchy()) continue;
        const Vec3 to = enemy->transform().position() - from;
        // Comparing the dot product with 0.7 of the distance keeps enemies within about 45 degrees
        // of the facing direction, without normalising.
        const float d = magnitude(to);
        // Only one in reach ahead, so the rush stays on the course.
        if (d > kTapReach || glm::dot(to, facing) < 0.7f * d) continue;
        const Vec3 screen =
            camera->worldToScreenPoint(enemy->transform().position() + Vec3(0, 0.4f, 0));
        if (screen.z <= 0.0f) continue;
        tapAt_ = {screen.x, screen.y};
        VirtualInput::touchBegan(kTapFinger, tapAt_);
        tapping_ = true;
        return;
    }
}
