/*
 * Tests the Image component's fill and sprite name, and the Sprites table that turns a name and a
 * size into pixels. Fills are checked as rectangles cut from the image's own rectangle, sprites by
 * looking at the alpha of generated pixels. The log and the sprite table are shared state, so
 * tests that count lines clear the log first, and the one that defines a sprite resets the table.
 */
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>

#include "ui_fixture.h"

using namespace engine;
using test::UiTest;

TEST_F(UiTest, FillAmountIsClampedToZeroToOne) {
    struct Case {
        float set, want;
    };
    // NaN needs its own care: comparisons with it are false, so an ordinary clamp would let it
    // through. Here it has to become 0.
    const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f},    {1.5f, 1.0f},
                          {NAN, 0.0f},  {INFINITY, 1.0f}, {1.0f, 1.0f}};
    auto& bar = element("Bar", {0, 0}, {200, 20}).addComponent<Image>("rect");
    for (const Case& c : cases) {
        bar.setFillAmount(c.set);
        EXPECT_EQ(bar.fillAmount(), c.want) << "set " << c.set;
    }
}

TEST_F(UiTest, HorizontalAndVerticalFillsShowTheirPartFromTheirOrigin) {
    auto& bar = element("Bar", {0, 0}, {200, 20}).addComponent<Image>("rect");
    bar.setFillAmount(0.25f);
    const Rect r = bar.rect();
    EXPECT_EQ(bar.filledRect(r), r); // no fill method: the whole picture
    bar.setFillMethod(FillMethod::Horizontal);
    // A quarter of 200 is 50. With origin 1 the part sits at the far end, starting at 200 - 50 =
    // 150; the vertical fill takes a quarter of 20, which is 5.
    EXPECT_EQ(bar.filledRect(r), (Rect{r.x, r.y, 50, 20}));
    bar.setFillOrigin(1);
    EXPECT_EQ(bar.filledRect(r), (Rect{r.x + 150, r.y, 50, 20}));
    bar.setFillMethod(FillMethod::Vertical);
    bar.setFillOrigin(0);
    EXPECT_EQ(bar.filledRect(r), (Rect{r.x, r.y, 200, 5}));
}

TEST_F(UiTest, UnknownSpriteIsIgnoredWithOneLogLine) {
    Log::clear();
    auto& icon = element("Icon", {0, 0}, {64, 64}).addComponent<Image>("coin");
    for (int i = 0; i < 3; ++i) {
        icon.setSprite("coin_gold_big");
        frame();
    }
    EXPECT_EQ(icon.sprite(), "coin");
    EXPECT_TRUE(Sprites::generate("coin_gold_big", 16, 16).empty());
    // Three setSprite calls and one generate call share a single line, so a bad name used every
    // frame does not flood the log.
    EXPECT_EQ(Log::count("unknown sprite \"coin_gold_big\""), 1u);
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST(Sprites, EveryBuiltInSpriteDrawsSomethingAtAnySize) {
    for (const std::string& name : Sprites::names()) {
        for (auto [w, h] : {std::pair{32, 32}, std::pair{96, 40}}) {
            const SpritePixels p = Sprites::generate(name, w, h);
            ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(w * h)) << name;
            int opaque = 0;
            for (const Rgba8& px : p.pixels)
                opaque += px.a == 255;
            // The bound uses the shorter side because icons keep their shape in a wide picture: 32
            // * 32 / 20 gives 51 pixels, and 40 * 40 / 20 gives 80 for the 96x40 one.
            EXPECT_GT(opaque, std::min(w, h) * std::min(w, h) / 20) << name << " " << w << "x" << h;
            if (name != "rect" && name != "rounded_panel") {
                EXPECT_LT(opaque, w * h) << name << " " << w << "x" << h;
            }
        }
    }
}

TEST(Sprites, RowZeroIsTheBottomAndIconsKeepTheirShape) {
    // The up arrow's head is wide near the top; its shaft is narrow below.
    const SpritePixels up = Sprites::generate("arrow_up", 32, 32);
    // Column 8 is halfway between the left edge and the centre: inside the head at row 17, but
    // beside the shaft at row 9.
    EXPECT_EQ(up.at(8, 17).a, 255);
    EXPECT_EQ(up.at(8, 9).a, 0);
    // A circle in a wide picture stays round, centred.
    const SpritePixels circle = Sprites::generate("circle", 64, 32);
    EXPECT_EQ(circle.at(32, 16).a, 255);
    // A round circle 32 high spans at most columns 16 to 48. One stretched to the full width would
    // cover columns 4 and 59.
    EXPECT_EQ(circle.at(4, 16).a, 0);
    EXPECT_EQ(circle.at(59, 16).a, 0);
}

TEST(Sprites, GameContentCanAddSpritesAndBadSizesAreRefused) {
    Sprites::define("flag_red", [](Vec2, Vec2) { return Color::red(); });
    EXPECT_TRUE(Sprites::exists("flag_red"));
    EXPECT_EQ(Sprites::generate("flag_red", 2, 2).at(1, 1), (Rgba8{255, 0, 0, 255}));
    Log::clear();
    EXPECT_TRUE(Sprites::generate("flag_red", 0, 8).empty());
    EXPECT_TRUE(Sprites::generate("flag_red", 5000, 8).empty());
    EXPECT_EQ(Log::count("cannot be made"), 2u);
    // The table outlives the test, so an added sprite left in it could show up in later ones.
    Sprites::reset();
    EXPECT_FALSE(Sprites::exists("flag_red"));
}
