#pragma once
// The level map's winding path: lays the level icons found under its object
// (its grandchildren, named by level number "1", "2", ...) along a path that
// winds left to right across a strip wider than the screen, draws the trail
// between them, and scrolls the strip: to the current level on opening, a
// screen at a time with scrollBy (the map's arrow buttons), and to whichever
// icon the keyboard or gamepad selects. Only icons wholly in view, and clear
// of the arrow buttons, are shown (the arrows and the selection bring the
// others in). A backdrop camera, when given, slides with the strip so the
// landscape under the path moves with it.

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/focus_group.h"

class LevelPath : public engine::Component {
  public:
    // ---- configuration (reference units of the 1280 x 720 layout) ----
    float spacing = 175.0f;      // along x from one icon to the next
    float amplitude = 120.0f;    // how far the path winds up and down
    float margin = 190.0f;       // from each end of the strip to its first and last icon
    float viewWidth = 1280.0f;   // followed from the canvas the map is on, when there is one
    float scrollSpeed = 2400.0f; // units per second towards the scroll target
    int dotsBetween = 5;         // trail dots between two icons
    float arrowRoom = 110.0f;    // kept clear of icons at a side while its arrow button shows
    engine::Ref<engine::GameObject> trail;    // where the trail's dots go (under this object)
    engine::Ref<engine::GameObject> backdrop; // a camera that slides with the strip
    float backdropViewMetres = 0.0f;          // the height of ground its view shows
    engine::Ref<engine::FocusGroup> focus;    // scrolls to the icon it selects
    // Shown only while there is more of the strip that way.
    engine::Ref<engine::GameObject> leftButton, rightButton;

    // ---- the layout, for any number of levels ----
    // Centre of the path at `t` levels from the first (0 = level 1), in strip
    // units: x from the strip's left end, y from its middle line.
    engine::Vec2 pointAt(float t) const;
    engine::Vec2 iconPosition(int level) const { return pointAt(static_cast<float>(level - 1)); }
    float stripWidth(int levels) const;
    // How far the strip scrolls at most: 0 when it fits the view.
    float maxScroll(int levels) const;

    // ---- scrolling ----
    float scroll() const { return scroll_; }
    // Moves the target by `units` (a screen is viewWidth), within the strip.
    void scrollBy(float units);
    // Puts `level` in the middle of the view (as near as the strip allows); at once or smoothly.
    void scrollTo(int level, bool immediately = false);
    bool canScrollLeft() const { return target_ > 0.5f; }
    bool canScrollRight() const { return target_ < maxScroll(levelCount()) - 0.5f; }
    // Where `level`'s icon is in the view now: x from the view's left edge.
    float viewX(int level) const { return iconPosition(level).x - shift(); }

    int levelCount() const;
    void lateUpdate() override;
    void arrange();

  private:
    struct Icon {
        int level;
        engine::GameObject* object;
    };
    std::vector<Icon> icons() const;
    void layTrail(int levels);
    // How far left the strip is drawn: the scroll, or a strip narrower than
    // the view moved right to its middle.
    float shift() const;
    // Whether an icon `half` wide either side of `x` (in the view) lies wholly
    // in view, clear of the arrow buttons that show.
    bool wholeInView(float x, float half) const;

    float scroll_ = 0.0f, target_ = 0.0f;
    float viewHeight_ = 720.0f;
    bool opened_ = false;
    int trailFor_ = -1;
    engine::Selectable* followed_ = nullptr;
};
