// The loading screen: a picture of the track the stored level is ridden on,
// and a bar that fills over the wait, full as the track opens.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/loading.h"
#include "game/frontend/prefs_keys.h"
#include "game/scenes/scenes.h"

using namespace engine;

namespace {

struct LoadingScreen : ::testing::Test {
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        Prefs::install(PreferenceStore::inMemory());
        Log::clear();
        VirtualInput::reset();
        engine = std::make_unique<Engine>();
        registerGameScenes(*engine);
    }
    void TearDown() override {
        engine.reset();
        VirtualInput::reset();
        Prefs::install(nullptr);
    }
    static float fill() {
        GameObject* g = findObject("BarFill");
        return g ? g->getComponent<Image>()->fillAmount() : -1.0f;
    }
};

TEST_F(LoadingScreen, TheBarFillsOverTheWaitAndIsFullAsTheTrackOpens) {
    Prefs::setInt(prefs::CurrentLevel, 1);
    engine->openScene("Loading");
    ASSERT_NE(findObject("TrackPicture"), nullptr);
    ASSERT_NE(findObject("StartGates"), nullptr) << "the picture shows the track's gates";
    EXPECT_EQ(findObject("TrackName")->getComponent<Text>()->text(), "Savana");
    EXPECT_FALSE(findObject("Tip")->getComponent<Text>()->text().empty());
    constexpr double kFrame = 1.0 / 60.0;
    engine->runFrames(1, kFrame);
    EXPECT_LT(fill(), 0.05f);
    float last = fill();
    // Never emptier than a frame before, about half way at half the wait.
    for (int i = 1; i < 30; ++i) {
        engine->runFrame(kFrame);
        EXPECT_GE(fill(), last);
        last = fill();
    }
    EXPECT_NEAR(fill(), 0.5f, 0.05f);
    engine->runFor(loading::kWaitSeconds * 0.5 - 3 * kFrame, kFrame);
    EXPECT_EQ(engine->activeScene().name(), "Loading");
    EXPECT_GT(fill(), 0.9f);
    engine->runFor(0.2, kFrame);
    EXPECT_EQ(engine->activeScene().name(), "Savana") << "the track opens when the bar is full";
}

} // namespace
