#include "game/frontend/loading.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

void loading::start() {
    startSequence(open());
}

void loading::showTips() {
    if (Tips.empty()) return;
    const int i = Random::range(0, static_cast<int>(Tips.size()));
    if (Text* t = tipsTextField.get()) t->setText(Tips[static_cast<std::size_t>(i)]);
}

std::string loading::trackSceneFor(int level) const {
    // A table too short for the level (an empty one, say) names no track: the
    // level takes the table's default, the jungle.
    const bool savana = level >= 1 && level <= static_cast<int>(GoToSavana.size()) &&
                        GoToSavana[static_cast<std::size_t>(level - 1)];
    std::string scene = savana ? "Savana" : "Jungle";
    // Until the jungle track exists its levels are ridden in the savanna.
    if (!Engine::current().hasScene(scene)) scene = "Savana";
    return scene;
}

Sequence loading::open() {
    co_await engine::wait(kWaitSeconds);
    int level = Prefs::getInt(prefs::CurrentLevel);
    if (level < 1 || level > static_cast<int>(GoToSavana.size())) {
        // The demo run stores no level, and a hand-edited store may hold anything.
        Log::line("loading: CurrentLevel ", level, " names no level; opening level 1");
        level = 1;
    }
    loadScene(trackSceneFor(level));
}

void loadingPanel::start() {
    destroy(gameObject(), 7.0f);
}
void loadingPnl::start() {
    destroy(gameObject(), 7.0f);
}

void LoadRewarded::start() {
    interval = 5.0f;
    dontDestroyOnLoad(gameObject());
}

void LoadRewarded::update() {
    if (interval > 0.0f)
        ConvertTimer();
    else if (interval <= 0.0f)
        interval = 5.0f;
}

void LoadRewarded::ConvertTimer() {
    interval -= Time::deltaTime();
}
