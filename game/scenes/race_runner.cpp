/*
 * Plays a level from its instruction panel to a report by pressing the screen's own buttons and
 * stepping the engine frame by frame. After starting the race, rideRace repeats one cycle: run a
 * frame, note arrivals, let TutorialReader answer hints and put off the rate prompt, until the
 * result is complete or game time runs out. The figures are copied out of QuestManager while it
 * still exists; only then may the next-level button leave the scene.
 */
#include "game/scenes/race_runner.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/services/preferences.h"
#include "engine/ui/button.h"
#include "game/frontend/best_times.h"
#include "game/frontend/prefs_keys.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/hit_onpoint.h"
#include "game/opponents/npc_patrolling_c.h"
#include "game/race/quest_manager.h"
#include "game/race/tutorial.h"
#include "game/scenes/level_table.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"

using namespace engine;

bool pressButton(const std::string& objectName) {
    GameObject* g = findObject(objectName);
    Button* b = g ? g->getComponent<Button>() : nullptr;
    return b && b->click();
}

// shownSince_ is negative while no hint is being timed. It is cleared when the button can't be
// pressed and again after the wait, so the next hint gets its own full reading time.
void TutorialReader::step(const QuestManager& race) {
    GameObject* layer = race.TutorialPnl.get();
    Tutorial* tutorial =
        layer && layer->activeInHierarchy() ? layer->getComponent<Tutorial>() : nullptr;
    Button* next = tutorial ? tutorial->NextBtn.get() : nullptr;
    if (!next || !next->acceptsPointer()) {
        shownSince_ = -1.0f;
        return;
    }
    const float now = Time::unscaledTime();
    if (shownSince_ < 0.0f) shownSince_ = now;
    if (now - shownSince_ < kReadSeconds) return;
    shownSince_ = -1.0f;
    // Read before the click, because the click runs Tutorial::Next. With five hints, x = 4 is the
    // last; done_ is set only if the button took that press.
    const bool last = tutorial->x + 1 >= static_cast<int>(tutorial->ins.size());
    if (next->click() && last) done_ = true;
}

namespace {
std::string textOf(const Ref<Text>& t) {
    return t ? t->text() : std::string();
}
bool shown(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}
} // namespace

RaceReport rideRace(Engine& engine, const RaceRun& run) {
    RaceReport r;
    r.level = run.level;
    r.rider = BotRider::name(run.rider);
    r.seed = run.seed;
    // Seeded before the scene opens, so random draws made while it is being built repeat with the
    // same seed too.
    Random::seed(run.seed);
    // As the level map's icon does when a level starts.
    Prefs::setInt(prefs::CurrentLevel, run.level);
    Prefs::setInt(prefs::Complete, run.level);
    r.coinsBefore = Prefs::getInt(prefs::coins);
    // The scene the loading screen would open for this level.
    engine.openScene(levels::trackOf(run.level).name);
    r.track = activeSceneName();
    if (const TrackDef* track = runningTrack())
        createObject("Rider").addComponent<BotRider>(track->line(), run.rider);

    const auto wallStart = std::chrono::steady_clock::now();
    const double start = engine.clock().time;
    auto elapsed = [&] { return engine.clock().time - start; };
    auto frame = [&] {
        engine.runFrame(run.fixedDt);
        ++r.frames;
    };
    // The instruction panel: a control choice, then start.
    frame();
    // StartBtn is built hidden and a control choice brings it up, so this press has to come first.
    pressButton("ButtonsBtn");
    frame();
    pressButton("StartBtn");

    Ref<QuestManager> qm = QuestManager::ins;
    std::vector<Ref<NPCPatrollingC>> rivals;
    for (NPCPatrollingC* npc : engine.findObjectsOfType<NPCPatrollingC>())
        rivals.emplace_back(npc);
    std::vector<bool> arrived(rivals.size(), false);
    bool playerArrived = false;
    // The arrived flags enter each racer once. Times are those of the frame that noticed the
    // crossing, so racers crossing within one frame share a time, and opponents are listed before
    // the player.
    auto noteArrivals = [&] {
        for (std::size_t i = 0; i < rivals.size(); ++i)
            if (!arrived[i] && rivals[i] && rivals[i]->RaceEnd) {
                arrived[i] = true;
                r.arrivals.push_back({rivals[i]->gameObject().name(), elapsed()});
            }
        // The finish camera comes on when the mount crosses for the last time.
        if (!playerArrived && qm->OtherCam && qm->OtherCam->activeSelf()) {
            playerArrived = true;
            r.arrivals.push_back({"player", elapsed()});
        }
    };
    bool paid = false;
    TutorialReader reader;
    while (qm && elapsed() < run.seconds) {
        frame();
        // The frame just run may have taken the manager away, so qm is tested again before use.
        if (!qm) break;
        noteArrivals();
        reader.step(*qm);
        // The rate prompt waits for an answer: the scripted player says "later".
        if (shown(qm->RatePnl)) pressButton("LaterBtn");
        if (shown(qm->AllScoresPanel) && !paid) {
            paid = true;
            r.finished = true;
            r.place = qm->ArrivedAtPosition; // the place the scores were computed with
        }
        // Done once the scores are paid and the way on is open.
        if (paid && ((qm->isCompleted && qm->nextLevelBtn && qm->nextLevelBtn->interactable()) ||
                     qm->Failed))
            break;
    }
    // The limit still counts from the opening of the scene, not from the result. An opponent that
    // is removed before finishing never gets its flag, so the wait then lasts until the limit.
    if (run.waitForEveryone && r.finished)
        while (qm && elapsed() < run.seconds &&
               std::find(arrived.begin(), arrived.end(), false) != arrived.end()) {
            frame();
            if (qm) noteArrivals();
        }
    // Includes any wait for the other racers, but not the frames run for the next-level button
    // below; those still count in r.frames and r.wallSeconds.
    r.gameSeconds = elapsed();
    r.tutorial = reader.done();
    if (qm) {
        r.jumps = qm->jumpCount;
        r.perfects = qm->excellentCount;
        r.coins = qm->CoinsCollected;
        r.boosts = qm->BoostsCollected;
        const RaceLevels& L = qm->level();
        // CurrentLap counts down the laps to go: of 3 laps, 3 to go is lap 1 and 1 to go is lap 3.
        r.lap = L.Laps - qm->CurrentLap + 1;
        r.passed = r.finished && qm->isCompleted && !qm->Failed;
        if (!r.finished) r.place = qm->ArrivedAtPosition;
        r.stars = qm->stars;
        r.total = qm->Total;
        // Pointers to the manager's own references, read at once below; a label that isn't set
        // gives an empty string, so its key is still in the map.
        const std::pair<const char*, const Ref<Text>*> fields[] = {
            {"JumpCountText", &qm->JumpCountText},
            {"ExcellentCountText", &qm->ExcellentCountText},
            {"LapsCountText", &qm->LapsCountText},
            {"ExtraCoinsText", &qm->ExtraCoinsText},
            {"BoostsText", &qm->BoostsText},
            {"JumpsToDoText", &qm->JumpsToDoText},
            {"PerfectsToGetText", &qm->PerfectsToGetText},
            {"opponentsText", &qm->opponentsText},
            {"JumpScore", &qm->JumpScore},
            {"ExcellentScore", &qm->ExcellentScore},
            {"ExtraScore", &qm->ExtraScore},
            {"LevelScore", &qm->LevelScore},
            {"TotalScore", &qm->TotalScore}};
        for (const auto& [name, text] : fields)
            r.texts[name] = textOf(*text);
        if (const auto* attack = engine::findObjectOfType<HitOnpoint>(true))
            r.kills = attack->Kills;
        if (run.pressNextLevel && r.finished) {
            // Let the next-level button come up on a lost race as well.
            for (int i = 0; i < 600 && !pressButton("NextLevelBtn"); ++i)
                frame();
            // Gives the press a frame to take effect. At the default step the 600 tries above span
            // 10 seconds of game time.
            frame();
        }
    }
    r.coinsAfter = Prefs::getInt(prefs::coins);
    r.bestSeconds = besttimes::bestTime(run.level).value_or(0.0f);
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
}
