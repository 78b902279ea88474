// The loading screen: a picture of the track the stored level is ridden on,
// and a bar that fills over the wait, full as the track opens.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/loading.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {

using test::kFrame;

struct LoadingScreen : test::GameScenesTest {
    static float fill() {
        GameObject* g = findObject("BarFill");
        return g ? g->getComponent<Image>()->fillAmount() : -1.0f;
    }
};

TEST_F(LoadingScreen, TheBarFillsOverTheWaitAndIsFullAsTheTrackOpens) {
    open("Loading", 1);
    ASSERT_NE(findObject("TrackPicture"), nullptr);
    ASSERT_NE(findObject("StartGates"), nullptr) << "the picture shows the track's gates";
    EXPECT_EQ(findObject("TrackName")->getComponent<Text>()->text(), "Savana");
    EXPECT_FALSE(findObject("Tip")->getComponent<Text>()->text().empty());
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
