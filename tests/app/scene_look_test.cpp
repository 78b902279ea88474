// The tracks' air: given where the scene builder set none, gone when the
// player leaves, and never over what a builder set.

#include "app/scene_look.h"

#include "engine/render/light.h"

#include <gtest/gtest.h>

namespace {

using R = engine::RenderSettings;

TEST(SceneLook, TracksGetTheirAirOnlyWhereTheBuilderSetNone) {
    R::reset();
    app::SceneLook look;
    look.sceneChanged("Savana");
    ASSERT_TRUE(R::fog);
    const engine::Color savanna = R::fogColor;
    EXPECT_GT(savanna.r, savanna.b) << "the savanna haze is warm";
    look.sceneChanged("Jungle");
    EXPECT_GT(R::fogColor.g, R::fogColor.r) << "the jungle air is green";
    look.sceneChanged("MainMenu");
    EXPECT_FALSE(R::fog);
    EXPECT_EQ(R::ambientColor, R::kDefaultAmbient);

    // A builder's own settings are kept, on the track and after it.
    look.sceneChanged("Savana");
    R::fogColor = {0.1f, 0.2f, 0.3f, 1.0f}; // the next scene's builder sets its own
    look.sceneChanged("LevelSelection");
    EXPECT_TRUE(R::fog);
    EXPECT_EQ(R::fogColor, (engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    look.sceneChanged("Savana");
    EXPECT_EQ(R::fogColor, (engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    R::reset();
}

} // namespace
