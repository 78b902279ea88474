#include "app/autoplay.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"

namespace app {

void Autoplay::beforeFrame() {
    engine::Scene& scene = engine::Engine::current().activeScene();
    QuestManager* race = QuestManager::ins.get();
    const TrackDef* track = runningTrack();
    if (!race || !track) {
        scene_ = nullptr;
        return;
    }
    if (scene_ != &scene) {
        scene_ = &scene;
        framesInRace_ = 0;
        tutorial_.emplace();
        engine::createObject("Rider").addComponent<BotRider>(track->line(), BotRider::Style::Bot);
        engine::Log::line("autoplay: the bot rider takes the race");
    }
    // While the instruction panel is up: start if the start button takes the
    // click, else make the control choice that brings it up. One click a
    // frame, after the scene's first frame, as a player's would be.
    if (++framesInRace_ < 2) return;
    if (race->InstructionPanel && race->InstructionPanel->activeInHierarchy()) {
        if (!pressButton("StartBtn")) pressButton("ButtonsBtn");
        return;
    }
    if (race->RatePnl && race->RatePnl->activeInHierarchy()) pressButton("LaterBtn");
    if (tutorial_) tutorial_->step(*race);
}

} // namespace app
