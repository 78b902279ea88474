#pragma once
// The canvas and the layout of its rectangles.
//
// Screens are laid out in a 1280 x 720 reference space and scaled to the real
// screen. The scale follows the screen's width and height together: it is
// the geometric blend (by matchWidthOrHeight, 0 = width only, 1 = height
// only, default 0.5) of screen width / reference width and screen height /
// reference height. A 1920 x 1080 screen scales by 1.5 whatever the blend; on
// other shapes the anchors take up the difference. A canvas that must never
// lose any of its reference area (a menu laid out edge to edge) uses
// ScaleMode::Expand instead: the smaller of the two ratios, so the whole
// reference rectangle always fits and the screen's extra room goes to the
// anchors.
//
// A UiRect places its object inside its parent's rectangle: the anchors pick
// a point or a stretch of the parent (0..1 from its bottom-left corner), the
// pivot is the point of this rectangle that the anchored position moves (in
// reference units from the anchors' reference point), and sizeDelta is the
// size beyond the anchors' stretch. An object without a UiRect fills its
// parent. Objects scale their rectangles (and their children) by their local
// x and y scale about the pivot.
//
// Pixel rectangles measure from the bottom-left corner of the screen, y up.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas : public Component {
  public:
    enum class ScaleMode { MatchWidthOrHeight, Expand };
    Canvas();

    ScaleMode scaleMode() const { return mode_; }
    void setScaleMode(ScaleMode mode) { mode_ = mode; }

    // Higher sort orders draw later, on top, and take pointer presses first.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    Vec2 referenceResolution() const { return reference_; }
    // Sizes below 1 are refused with a log line.
    void setReferenceResolution(Vec2 size);
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match); // clamped to 0..1

    // Screen pixels per reference unit on the current screen.
    float scaleFactor() const;
    // Creation order; breaks ties between equal sort orders.
    std::uint64_t serial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;

  private:
    int sortOrder_ = 0;
    Vec2 reference_{1280.0f, 720.0f};
    float match_ = 0.5f;
    ScaleMode mode_ = ScaleMode::MatchWidthOrHeight;
    std::uint64_t serial_;
};

class UiRect : public Component {
  public:
    UiRect() = default;
    // A fixed-size rectangle at an anchor point, the pivot in its centre.
    UiRect(Vec2 anchor, Vec2 anchoredPosition, Vec2 size);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(Vec2 a) { anchorMin_ = a; }
    void setAnchorMax(Vec2 a) { anchorMax_ = a; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 s) { sizeDelta_ = s; }
    // Fills the parent, inset by nothing.
    void stretch();

    // The rectangle on the screen, in pixels.
    Rect rect() const;

  private:
    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchoredPosition_{0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

// Where an object of the interface sits on the screen.
struct UiLayout {
    Rect rect;              // pixels
    Vec2 scale{1.0f, 1.0f}; // pixels per reference unit, after object scales
};

namespace ui {
// The canvas an object belongs to: the outermost canvas above it (or on it).
Canvas* rootCanvas(const Transform& t);
// The layout of the canvas itself: the whole screen.
UiLayout canvasLayout(const Canvas& canvas);
// The layout of a child inside its parent's layout.
UiLayout childLayout(const GameObject& object, const UiLayout& parent);
// The layout of any object, worked out from its root canvas (or from the
// whole screen at scale 1 when no canvas holds it).
UiLayout layoutOf(const GameObject& object);
} // namespace ui

} // namespace engine
