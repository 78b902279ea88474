// The level map's winding path: every icon sits on the path in level order,
// the trail runs between them, and scrolling reaches the last level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/kit/level_path.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The fixture for the map tests. It has no SetUp: each test calls build() first, because path,
// trail and icon are empty until then, and then runs a frame before reading positions.
struct LevelPathTest : ::testing::Test {
    Engine engine;
    LevelPath* path = nullptr;
    GameObject* trail = nullptr;
    // Filled in level order by build(), so level 1 is at index 0. The pointers are borrowed: the
    // objects are made with createObject and are not deleted here.
    std::vector<GameObject*> icon; // icon[level - 1]

    // A map of `levels` icons, odd ones under one holder and even under another.
    void build(int levels, int unlocked) {
        // Rows is the common parent of the trail and both holders. Levels up to `unlocked` get an
        // interactable button, and that is the sole difference between icons, so it is what tells
        // the path where the player is.
        GameObject& canvas = createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& rows = createObject("Rows", &canvas.transform());
        rows.addComponent<UiRect>(Vec2(0.5f), Vec2(0.0f), Vec2(1280.0f, 460.0f));
        trail = &createObject("Trail", &rows.transform());
        trail->addComponent<UiRect>().stretch();
        GameObject* holders[2];
        // Both holders stretch over Rows, so an anchored position means the same place under
        // either of them and neighbouring levels can be compared directly.
        for (int h = 0; h < 2; ++h) {
            holders[h] = &createObject(h ? "EvenLevels" : "OddLevels", &rows.transform());
            holders[h]->addComponent<UiRect>().stretch();
        }
        for (int level = 1; level <= levels; ++level) {
            // Level 1 goes to holders[0] and level 2 to holders[1], so sibling order alone does
            // not give the level order. The object's name carries the level number.
            GameObject& g =
                createObject(std::to_string(level), &holders[level % 2 ? 0 : 1]->transform());
            g.addComponent<UiRect>(Vec2(0.5f), Vec2(0.0f), Vec2(120.0f, 120.0f));
            g.addComponent<Button>().setInteractable(level <= unlocked);
            icon.push_back(&g);
        }
        // Added after the icons exist, and given its trail before any frame runs.
        path = &rows.addComponent<LevelPath>();
        path->trail = Ref<GameObject>(*trail);
    }
    Vec2 at(int level) const { return icon[level - 1]->getComponent<UiRect>()->anchoredPosition(); }
    bool inView(int level) const {
        // The bounds are half an icon (60 of 120) in from each edge, so the whole icon fits in the
        // view and not just its centre.
        const float x = at(level).x;
        return x >= 60.0f && x <= path->viewWidth - 60.0f;
    }
};

TEST_F(LevelPathTest, EveryIconSitsOnTheWindingPathInLevelOrder) {
    build(24, 1);
    engine.runFrame(kFrame);
    float lowest = 1e9f, highest = -1e9f;
    for (int level = 1; level <= 24; ++level) {
        // The icon's position is measured in the view and iconPosition() on the strip. Adding the
        // difference of the two x values takes the scroll out again; y needs no correction.
        const Vec2 p = at(level) + Vec2(path->iconPosition(level).x - path->viewX(level), 0.0f);
        const Vec2 onPath = path->iconPosition(level);
        EXPECT_NEAR(p.x, onPath.x, 1e-3f) << level;
        EXPECT_NEAR(p.y, onPath.y, 1e-3f) << level;
        if (level > 1) {
            const Vec2 prev = path->iconPosition(level - 1);
            EXPECT_GT(onPath.x - prev.x, 120.0f) << "icons never overlap, " << level;
            EXPECT_LT(glm::distance(onPath, prev), 320.0f) << "nor stand far apart, " << level;
        }
        EXPECT_LE(std::abs(onPath.y), path->amplitude + 1e-3f);
        lowest = std::min(lowest, onPath.y);
        highest = std::max(highest, onPath.y);
    }
    EXPECT_GT(highest - lowest, path->amplitude) << "the path winds";
    // 24 icons leave 23 gaps, each holding dotsBetween dots, with none before the first icon or
    // after the last.
    EXPECT_EQ(trail->transform().children().size(), std::size_t(23 * path->dotsBetween))
        << "trail dots between every two icons";
    // A margin at each end and one spacing per gap, so 24 icons need 23 spacings.
    EXPECT_FLOAT_EQ(path->stripWidth(24), 2 * path->margin + 23 * path->spacing);
}

TEST_F(LevelPathTest, OpensOnTheNewestLevelAndScrollsToTheLast) {
    build(24, 9);
    engine.runFrame(kFrame);
    EXPECT_TRUE(inView(9)) << "opens where the player is";
    EXPECT_TRUE(path->canScrollLeft());
    EXPECT_TRUE(path->canScrollRight());
    // A screen at a time, the strip reaches its end and the last level shows.
    for (int i = 0; i < 20 && path->canScrollRight(); ++i) {
        path->scrollBy(path->viewWidth * 0.75f);
        engine.runFor(1.0, kFrame);
    }
    EXPECT_FALSE(path->canScrollRight());
    EXPECT_FLOAT_EQ(path->scroll(), path->maxScroll(24));
    EXPECT_TRUE(inView(24));
    // Adding 60 gives the last icon's right edge. At full scroll it lies within one margin of the
    // view's right side, so no long empty stretch follows it.
    EXPECT_GT(at(24).x + 60.0f, path->viewWidth - path->margin) << "the strip ends after it";
    // And back to the start.
    path->scrollBy(-1e6f);
    engine.runFor(3.0, kFrame);
    EXPECT_FLOAT_EQ(path->scroll(), 0.0f);
    EXPECT_TRUE(inView(1));
    EXPECT_FALSE(path->canScrollLeft());
}

TEST_F(LevelPathTest, AShortMapDoesNotScroll) {
    build(5, 5);
    engine.runFrame(kFrame);
    EXPECT_EQ(path->maxScroll(5), 0.0f);
    // With a maximum scroll of 0 the request is clamped away, and the position stays exactly 0
    // rather than drifting and coming back.
    path->scrollBy(500.0f);
    engine.runFor(1.0, kFrame);
    EXPECT_EQ(path->scroll(), 0.0f);
    for (int level = 1; level <= 5; ++level)
        EXPECT_TRUE(inView(level)) << level;
    // The first icon is as far from the left edge as the last is from the right.
    EXPECT_NEAR(at(1).x, path->viewWidth - at(5).x, 1e-3f) << "centred in the view";
}

} // namespace

TEST_F(LevelPathTest, NoIconShowsUnderAnArrowButton) {
    build(24, 1);
    GameObject& left = createObject("ScrollLeftBtn");
    GameObject& right = createObject("ScrollRightBtn");
    // The arrows are handed over before the first frame, so the path knows them when it first lays
    // out the icons.
    path->leftButton = Ref<GameObject>(left);
    path->rightButton = Ref<GameObject>(right);
    engine.runFrame(kFrame);
    int stops = 0, shownAtAll = 0;
    // The loop scrolls before it checks, so the opening position is not covered, but the final
    // stop at the end of the strip is.
    for (; stops < 20 && path->canScrollRight(); ++stops) {
        path->scrollBy(path->viewWidth * 0.75f);
        engine.runFor(1.0, kFrame);
        for (int level = 1; level <= 24; ++level) {
            // Icons that are switched off are skipped, since a hidden one may lie under an arrow.
            if (!icon[level - 1]->activeSelf()) continue;
            ++shownAtAll;
            const float x = at(level).x;
            // Room is needed just where an arrow shows. At an end of the strip that side's arrow
            // may be off, and icons may then use the space. The 60 turns the icon's centre into
            // its edge.
            if (left.activeSelf()) {
                EXPECT_GE(x - 60.0f, path->arrowRoom) << level;
            }
            if (right.activeSelf()) {
                EXPECT_LE(x + 60.0f, path->viewWidth - path->arrowRoom) << level;
            }
        }
    }
    // These two counts keep the loop from passing on nothing: it must have stopped several times,
    // and hiding every icon would satisfy the arrow checks but fail the average of more than four
    // per stop.
    EXPECT_GT(stops, 2);
    EXPECT_GT(shownAtAll, stops * 4) << "a screenful of icons at every stop";
}
