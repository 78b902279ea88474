#include "app/autoplay.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

#if HOOFBEAT_WITH_GAME && __has_include("game/mount/bot_rider.h") &&                               \
                                        __has_include("game/race/quest_manager.h") &&              \
                                                      __has_include("game/scenes/track_scene.h")
#include "game/mount/bot_rider.h"
#include "game/race/quest_manager.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"
#define HOOFBEAT_HAS_BOT 1
#endif

namespace app {

#ifdef HOOFBEAT_HAS_BOT

namespace {

bool press(const char* objectName) {
    engine::GameObject* go = engine::findObject(objectName);
    engine::Button* b = go ? go->getComponent<engine::Button>() : nullptr;
    return b && b->click();
}

} // namespace

bool Autoplay::available() {
    return true;
}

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
        tutorial_ = std::make_shared<TutorialReader>();
        engine::createObject("Rider").addComponent<BotRider>(track->line(), BotRider::Style::Bot);
        engine::Log::line("autoplay: the bot rider takes the race");
    }
    // While the instruction panel is up: start if the start button takes the
    // click, else make the control choice that brings it up. One click a
    // frame, after the scene's first frame, as a player's would be.
    if (++framesInRace_ < 2) return;
    if (race->InstructionPanel && race->InstructionPanel->activeInHierarchy()) {
        if (!press("StartBtn")) press("ButtonsBtn");
        return;
    }
    if (race->RatePnl && race->RatePnl->activeInHierarchy()) press("LaterBtn");
    if (tutorial_) static_cast<TutorialReader*>(tutorial_.get())->step(*race);
}

#else

bool Autoplay::available() {
    return false;
}

void Autoplay::beforeFrame() {}

#endif

} // namespace app
