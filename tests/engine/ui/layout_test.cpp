/*
 * Places rectangles on a canvas, reads them back in screen pixels and compares them with values
 * worked out by hand. Inputs are in reference units on a 1280 x 720 layout; the canvas scale
 * factor turns them into pixels, with y counted up from the bottom of the screen. The tests build
 * objects through the fixture, change the screen or the canvas settings, and then read the
 * rectangles, the draw list or the layout problems directly, with no frame run in between.
 */
#include "engine/ui/canvas.h"

#include "ui_fixture.h"

using namespace engine;
using test::UiTest;

namespace {
// Anchors and pivot are fractions, position and size are reference units, and the expected
// rectangle is in pixels with x and y at its lower-left corner.
struct LayoutCase {
    const char* what;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

void expectNear(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}
} // namespace

TEST_F(UiTest, RectsFollowAnchorsPivotAndCanvasScaleOnEveryScreen) {
    const float wide = std::sqrt(3.0f); // 2560 x 1080: width x2, height x1.5, blended halfway
    // The stretched row, traced: the anchors span the full 1920 pixels and the scale is 1.5, so a
    // size of -40 takes off 60 and leaves 1860. The centred pivot splits that into 30 on each
    // side, position 10 lifts the strip by 15, and height 40 becomes 60.
    const LayoutCase cases[] = {
        {"centred, reference screen",
         1280,
         720,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100}},
        {"centred, 1080p scales by 1.5",
         1920,
         1080,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 0},
         {200, 100},
         {960 + 150 - 150, 540 - 75, 300, 150}},
        {"top-right corner, pivot top-right, inset",
         1920,
         1080,
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -10},
         {100, 50},
         {1920 - 30 - 150, 1080 - 15 - 75, 150, 75}},
        {"stretched across the bottom, 40 high",
         1920,
         1080,
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {-40, 40},
         {30, 15, 1860, 60}},
        {"wide screen blends width and height",
         2560,
         1080,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {1280 - 50 * wide, 540 - 50 * wide, 100 * wide, 100 * wide}},
    };
    // One panel serves all the rows, so each pass has to set the screen and all four properties;
    // one left out would carry over from the row before.
    auto& go = createObject("Panel", &canvasObject.transform());
    auto& r = go.addComponent<UiRect>();
    for (const auto& c : cases) {
        Screen::setSize(c.screenW, c.screenH);
        r.setAnchors(c.anchorMin, c.anchorMax);
        r.setPivot(c.pivot);
        r.setAnchoredPosition(c.position);
        r.setSizeDelta(c.size);
        expectNear(r.rect(), c.expected, c.what);
    }
}

TEST_F(UiTest, ChildrenLayOutInsideTheirParentAndObjectsWithoutARectFillIt) {
    Screen::setSize(1920, 1080);
    auto& bar = element("Bar", {0, 0}, {470, 20});
    // The minimap marker: anchored at the bar's left end, moved along it.
    auto& marker = createObject("Marker", &bar.transform());
    // At scale 1.5 the bar is 705 pixels wide and starts at 607.5. The marker's 235 units are
    // 352.5 pixels, which puts its centre at 960 and the left edge of its 15-pixel box at 952.5.
    auto& m = marker.addComponent<UiRect>(Vec2(0.0f, 0.5f), Vec2(235, 0), Vec2(10, 10));
    expectNear(m.rect(), {960 - 352.5f + 352.5f - 7.5f, 540 - 7.5f, 15, 15}, "marker");
    auto& fill = createObject("Fill", &bar.transform());
    auto& image = fill.addComponent<Image>();
    expectNear(image.rect(), bar.getComponent<UiRect>()->rect(), "fill");
    // Scaling the bar scales what is inside it.
    bar.transform().setLocalScale({2, 1, 1});
    // The bar's left end moves out to 255 and the marker's offset doubles to 705, so its centre
    // stays at 960. Only the x scale changed, hence 30 wide but still 15 high.
    expectNear(m.rect(), {960 - 705 + 705 - 15, 540 - 7.5f, 30, 15}, "scaled marker");
}

TEST_F(UiTest, CanvasRefusesABadReferenceSizeAndClampsTheBlend) {
    canvas.setReferenceResolution({0, 720});
    EXPECT_EQ(canvas.referenceResolution(), Vec2(1280, 720));
    canvas.setMatchWidthOrHeight(7.0f);
    EXPECT_EQ(canvas.matchWidthOrHeight(), 1.0f);
    Screen::setSize(2560, 1080);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.5f); // height only
}

TEST_F(UiTest, AnExpandingCanvasAlwaysFitsTheWholeReferenceLayout) {
    canvas.setScaleMode(Canvas::ScaleMode::Expand);
    // A panel as wide as the reference layout, at its centre.
    auto& go = element("Wide", {0, 0}, {1280, 720});
    // Expand uses the smaller of the two ratios: 1024 x 600 gives 0.8 by width and 0.833 by
    // height, so 0.8. With a halfway blend, 1024 x 768 would scale by about 0.92 and the panel
    // would be some 1182 pixels wide, too much for the screen.
    const struct {
        int w, h;
        float scale;
    } screens[] = {{1024, 600, 0.8f},  {1024, 768, 0.8f},  {1280, 720, 1.0f},
                   {1920, 1080, 1.5f}, {2560, 1080, 1.5f}, {3840, 2160, 3.0f}};
    for (const auto& sc : screens) {
        Screen::setSize(sc.w, sc.h);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), sc.scale) << sc.w << "x" << sc.h;
        const Rect r = go.getComponent<UiRect>()->rect();
        EXPECT_GE(r.x, -0.01f) << sc.w << "x" << sc.h;
        EXPECT_GE(r.y, -0.01f) << sc.w << "x" << sc.h;
        EXPECT_LE(r.x + r.width, sc.w + 0.01f) << sc.w << "x" << sc.h;
        EXPECT_LE(r.y + r.height, sc.h + 0.01f) << sc.w << "x" << sc.h;
    }
}

TEST_F(UiTest, DrawListRunsCanvasesBySortOrderThenParentsBeforeChildren) {
    auto& back = element("Back", {0, 0}, {100, 100});
    back.addComponent<Image>();
    // Label is a child of Back, so it must come straight after Back and before the later sibling
    // Front.
    auto& label = element("Label", {0, 0}, {50, 20}, &back.transform());
    label.addComponent<Text>("hi");
    element("Front", {0, 0}, {100, 100}).addComponent<Image>();
    auto& hidden = element("Hidden", {0, 0}, {100, 100});
    hidden.addComponent<Image>();
    hidden.setActive(false);

    auto& overlayObject = createObject("Overlay");
    overlayObject.addComponent<Canvas>().setSortOrder(5);
    element("Popup", {0, 0}, {10, 10}, &overlayObject.transform()).addComponent<Image>();
    canvas.setSortOrder(1);

    std::vector<std::string> order;
    for (const auto& item : UiSystem::current().drawList())
        order.push_back(item.graphic->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Label", "Front", "Popup"}));
}

TEST_F(UiTest, TheLayoutCheckFindsControlsAndTextsOffScreenAndControlsThatOverlap) {
    Screen::setSize(1280, 720);
    button("Inside", {0, 0});
    EXPECT_TRUE(UiSystem::current().layoutProblems().empty());
    // Half a button past the right edge, and a text under the bottom edge.
    button("Edge", {600, 200});
    element("Caption", {0, -370}, {200, 40}).addComponent<Text>("hello");
    element("Blank", {0, -370}, {200, 40}).addComponent<Text>(""); // nothing to show
    auto problems = UiSystem::current().layoutProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("\"Edge\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"Caption\""), std::string::npos) << problems[1];
    // Both offenders are hidden so that the next check counts only the new pair.
    findObject("Edge")->setActive(false);
    findObject("Caption")->setActive(false);
    // Two buttons side by side that overlap by 20 pixels.
    button("Left", {-300, -200});
    // Left spans x -400 to -200 and Right -220 to -20, which gives the shared 20.
    button("Right", {-120, -200});
    problems = UiSystem::current().layoutProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("overlap"), std::string::npos) << problems[0];
    // A prompt's panel drawn over them covers both: out of view, no fault.
    auto& prompt = element("Prompt", {-200, -150}, {600, 300});
    prompt.addComponent<Image>("rounded_panel");
    button("Ok", {0, 100}, {100, 60}, &prompt.transform());
    problems = UiSystem::current().layoutProblems();
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}
