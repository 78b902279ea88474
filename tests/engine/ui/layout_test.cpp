#include "engine/ui/canvas.h"

#include "ui_fixture.h"

using namespace engine;
using test::UiTest;

namespace {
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
    auto& m = marker.addComponent<UiRect>(Vec2(0.0f, 0.5f), Vec2(235, 0), Vec2(10, 10));
    expectNear(m.rect(), {960 - 352.5f + 352.5f - 7.5f, 540 - 7.5f, 15, 15}, "marker");
    auto& fill = createObject("Fill", &bar.transform());
    auto& image = fill.addComponent<Image>();
    expectNear(image.rect(), bar.getComponent<UiRect>()->rect(), "fill");
    // Scaling the bar scales what is inside it.
    bar.transform().setLocalScale({2, 1, 1});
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

TEST_F(UiTest, DrawListRunsCanvasesBySortOrderThenParentsBeforeChildren) {
    auto& back = element("Back", {0, 0}, {100, 100});
    back.addComponent<Image>();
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
