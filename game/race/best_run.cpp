/*
 * Records the player's ride and replays the best one. BestRun adds a pose at each physics step of
 * the race; once the win shows, settle takes the time from the recording, offers it as the level's
 * best and saves the ride if it was accepted. GhostRider loads that file at start and plays it on
 * its own clock. Both begin at StartRace and advance in fixed steps, which keeps the replay level
 * with the live ride.
 */
#include "game/race/best_run.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/frontend/best_times.h"
#include "game/race/quest_manager.h"
#include "game/race/race_rider.h"

using namespace engine;

namespace {

// The level being raced, from 1; 0 outside a race.
int racedLevel() {
    const QuestManager* qm = QuestManager::ins.get();
    return qm ? qm->currentQuest + 1 : 0;
}

// A heading that continues the last one instead of jumping by 360 degrees.
float unwrap(float heading, float last) {
    // fmod leaves a difference of less than a full turn either way, so one correction is enough.
    // From 350 to 10 degrees it gives -340, then 20, and the result is 370; without this the
    // replay would spin back through 340 degrees.
    float d = std::fmod(heading - last, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return last + d;
}

} // namespace

void BestRun::fixedUpdate() {
    const RaceRider* rider = RaceRider::riding.get();
    if (!rider || !rider->StartRace || rider->finished || settled_) return;
    recording_.stepSeconds = Time::fixedDeltaTime();
    const Transform& t = rider->transform();
    GhostPose pose{t.position(), t.eulerAngles().y};
    if (!recording_.poses.empty())
        pose.heading = unwrap(pose.heading, recording_.poses.back().heading);
    recording_.poses.push_back(pose);
}

void BestRun::update() {
    const QuestManager* qm = QuestManager::ins.get();
    const RaceRider* rider = RaceRider::riding.get();
    if (!qm) return;
    const int level = qm->currentQuest + 1;
    if (!settled_ && qm->isCompleted && !qm->Failed && rider && rider->finished) settle(level);
    // The score is worked out a moment after the result shows.
    if (settled_ && qm->Total > scoreSeen_) {
        // Each higher total is offered again, so a score that is still growing ends up stored at
        // its highest.
        scoreSeen_ = qm->Total;
        besttimes::offerScore(level, scoreSeen_);
    }
}

void BestRun::settle(int level) {
    settled_ = true;
    recording_.level = level;
    const float time = recording_.seconds();
    // Must be read before offerTime, which may replace it; the old best is what BestText shows
    // when this time does not beat it.
    const auto before = besttimes::bestTime(level);
    newBest_ = besttimes::offerTime(level, time);
    if (newBest_) {
        std::string error;
        if (!saveGhost(ghostFile(level), recording_, error))
            Log::warn("the best ride's ghost was not saved: ", error);
    }
    if (Text* t = TimeText.get()) t->setText("Time " + besttimes::format(time));
    if (Text* t = BestText.get())
        t->setText("Best " + besttimes::format(newBest_ || !before ? time : *before));
    if (GameObject* badge = NewBestBadge.get()) badge->setActive(newBest_);
}

void GhostRider::start() {
    show(false);
    const int level = racedLevel();
    if (level <= 0 || !besttimes::ghostOn()) return;
    const auto file = ghostFile(level);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return; // no best ride yet
    std::string error;
    run_ = loadGhost(file, error);
    if (run_ && (run_->level != level || run_->poses.empty())) {
        error = file.string() + ": holds another level's ride";
        run_.reset();
    }
    if (!run_) Log::line("ghost ignored: ", error);
}

void GhostRider::fixedUpdate() {
    const RaceRider* rider = RaceRider::riding.get();
    if (!run_ || !rider || !rider->StartRace) return;
    seconds_ += Time::fixedDeltaTime();
    const bool running = seconds_ <= run_->seconds() + 1.0f; // it lingers a second at the line
    // Past the end of the ride, at() keeps returning the last pose, so the ghost stands there for
    // that second.
    show(running);
    if (!running) return;
    const GhostPose p = run_->at(seconds_);
    transform().setPosition(p.position);
    // The recording holds no pitch or roll, so the ghost rides upright on slopes.
    transform().setEulerAngles({0.0f, p.heading, 0.0f});
}

void GhostRider::show(bool on) {
    // Called on every physics step of a replay, so the model is touched only when its state
    // changes.
    if (GameObject* m = model.get())
        if (m->activeSelf() != on) m->setActive(on);
}
