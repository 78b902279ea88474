/*
 * Keeps two pieces of race text current by polling the race on each update. RacePlace turns a
 * racer's laps to go and position into one progress figure, counts the opponents with a larger
 * one, and freezes the place once the finish camera is on. StuckHint measures how far the mount
 * gets from an anchor point and raises a panel when it stays near too long. Both compare
 * horizontal distances, so height plays no part.
 */
#include "game/scenes/race_hud.h"

#include <cmath>
#include <vector>

#include "engine/core/recycling_allocator.h"
#include "engine/core/time.h"
#include "engine/input/key_bindings.h"
#include "game/mount/mount_controller_c.h"
#include "game/opponents/npc_patrolling_c.h"
#include "game/race/quest_manager.h"

using namespace engine;

namespace scenes {

// The tens digit decides first, so 11, 12 and 13 keep "th". For 112, n / 10 is 11, whose last
// digit is 1: "112th"; 22 has tens 2 and becomes "22nd".
std::string ordinal(int n) {
    const int tens = (n / 10) % 10, last = n % 10;
    const char* suffix = "th";
    if (tens != 1) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// The opponents' waypoint loop, on the ground plane, measured once.
struct RacePlace::Loop {
    // The three vectors run in parallel: leg i starts at points[i], at[i] along the loop, and is
    // span[i] long. The last leg closes the loop to points[0].
    std::vector<Vec3> points;
    std::vector<float> at;   // distance along the loop to each point
    std::vector<float> span; // from each point to the next
    float length = 0.0f;

    explicit Loop(const NPCPatrollingC* npc) {
        if (!npc) return;
        for (const auto& w : npc->waypoints)
            if (const GameObject* g = w.get()) points.push_back(g->transform().position());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3 d = points[(i + 1) % points.size()] - points[i];
            at.push_back(length);
            span.push_back(std::sqrt(d.x * d.x + d.z * d.z));
            length += span.back();
        }
    }
    // Distance along the loop of the point nearest to p (on the ground plane).
    float along(Vec3 p) const {
        if (points.size() < 2 || length <= 0.0f) return 0.0f;
        float best = -1.0f, bestAt = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3 a = points[i], b = points[(i + 1) % points.size()];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float len2 = dx * dx + dz * dz;
            // t is the share of the leg nearest to p, clamped to its ends below. With at[i] = 40,
            // span[i] = 20 and t = 0.25 this leg offers 45. Two waypoints on one spot give t = 0
            // instead of a division by zero.
            float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
            t = std::fmax(0.0f, std::fmin(1.0f, t));
            const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
            const float d2 = ex * ex + ez * ez;
            if (best < 0.0f || d2 < best) {
                best = d2;
                bestAt = at[i] + t * span[i];
            }
        }
        return bestAt;
    }
};

namespace {
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get(); x && x->text() != s) x->setText(s);
}

} // namespace

void RacePlace::update() {
    QuestManager* qm = QuestManager::ins.get();
    MountControllerC* mount = MountControllerC::ins.get();
    if (!qm || !mount) return;
    FrameList<const NPCPatrollingC*> rivals;
    for (const auto& o : qm->level().Opponent)
        if (const GameObject* g = o.get(); g && g->activeInHierarchy())
            if (const auto* npc = g->getComponent<NPCPatrollingC>()) rivals.push_back(npc);
    racers_ = static_cast<int>(rivals.size()) + 1;
    if (finished_) return;

    const GameObject* finishCam = mount->OtherCam.get();
    if (finishCam && finishCam->activeInHierarchy() && mount->StartRace) {
        // Crossed the line: the race end has counted the player's place.
        finished_ = true;
        if (qm->ArrivedAtPosition > 0) place_ = qm->ArrivedAtPosition;
        const std::string s =
            ordinal(place_ > 0 ? place_ : racers_) + " of " + std::to_string(racers_);
        setText(live, s);
        setText(result, s);
        return;
    }

    // The waypoints and the finish line stand still through a race: measure
    // the loop, and where along it the line is, once.
    const NPCPatrollingC* first = rivals.empty() ? nullptr : rivals.front();
    // Measured again when the first active opponent changes; loopOf_ serves only this comparison.
    // With no opponents the loop is empty and the player is simply 1st.
    if (!loop_ || loopOf_ != first) {
        loop_ = std::make_shared<const Loop>(first);
        loopOf_ = first;
        const Vec3 finishAt =
            qm->level().FinishLine ? qm->level().FinishLine->transform().position() : Vec3(0.0f);
        loopStart_ = loop_->along(finishAt);
    }
    const Loop& loop = *loop_;
    const float start = loopStart_;
    // A larger result is further on. On a 400 m loop with the line at 100, a racer at 50 with 2
    // laps to go has s = -50, wrapped to 350, and gets -450; one at 110 with 1 lap to go gets -390
    // and is ahead.
    auto progress = [&](int lapsToGo, Vec3 p) {
        float s = loop.along(p) - start;
        if (s < 0.0f) s += loop.length;
        return -static_cast<float>(lapsToGo) * loop.length + s;
    };
    const float mine = progress(qm->CurrentLap, mount->transform().position());
    // An opponent that has ended its race is ahead wherever it stands; on equal progress the
    // player keeps the better place.
    int ahead = 0;
    for (const NPCPatrollingC* r : rivals)
        if (r->RaceEnd || progress(r->myCurrentLap, r->transform().position()) > mine) ++ahead;
    place_ = ahead + 1;
    const std::string s = ordinal(place_) + " of " + std::to_string(racers_);
    setText(live, s);
    setText(result, s);
}

namespace {
std::string keyName(const char* action, KeyCode fallback) {
    const KeyCode k = KeyBindings::keyFor(action);
    return keyDisplayName(k == KeyCode::None ? fallback : k);
}
} // namespace

std::string StuckHint::jumpHint() {
    return "Press " + keyName("jump", KeyCode::Space) + " to jump";
}

std::string StuckHint::steerHint() {
    return "Steer back with " + keyName("steer_left", KeyCode::LeftArrow) + " and " +
           keyName("steer_right", KeyCode::RightArrow);
}

void StuckHint::update() {
    MountControllerC* mount = MountControllerC::ins.get();
    GameObject* p = panel.get();
    if (!p) return;
    const bool racing = mount && mount->StartRace && mount->isActiveAndEnabled() &&
                        Time::timeScale() > 0.0f &&
                        !(mount->OtherCam && mount->OtherCam->activeInHierarchy());
    if (!racing) {
        // The next racing frame then sets a fresh anchor, so time spent paused or before the start
        // doesn't count towards the hint.
        tracking_ = false;
        if (p->activeSelf()) p->setActive(false);
        return;
    }
    const Vec3 at = mount->transform().position();
    const Vec3 moved = at - anchor_;
    // The anchor stays put until the mount is more than kMinMove away, so small steps add up: at
    // 0.3 m a frame the fourth frame, 1.2 m out, restarts the clock.
    if (!tracking_ || moved.x * moved.x + moved.z * moved.z > kMinMove * kMinMove) {
        tracking_ = true;
        anchor_ = at;
        since_ = 0.0f;
        if (p->activeSelf()) p->setActive(false);
        return;
    }
    since_ += Time::deltaTime();
    if (since_ < kSeconds || p->activeSelf()) return;
    // Rods (or an obstacle's posts) just ahead: the jump helps; anything else
    // is a rail or the course's wall, and steering helps.
    bool atRods = false;
    const Vec3 fwd = mount->transform().forward();
    for (const char* tag : {"Rod", "Obstacle"})
        for (const GameObject* g : findGameObjectsWithTag(tag)) {
            const Vec3 d = g->transform().position() - at;
            const float ahead = d.x * fwd.x + d.z * fwd.z;
            const float dist2 = d.x * d.x + d.z * d.z;
            // The -1 keeps rods level with the mount or just behind its origin; dist2 is a radius,
            // so rods beside it count too.
            if (ahead > -1.0f && dist2 < kRodDistance * kRodDistance) atRods = true;
        }
    if (Text* t = text.get()) t->setText(atRods ? jumpHint() : steerHint());
    p->setActive(true);
}

} // namespace scenes
