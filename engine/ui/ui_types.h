#pragma once
// Small value types shared by the user interface and the immediate-mode GUI.

#include "engine/math/math.h"
#include "engine/render/color.h"

namespace engine {

// An axis-aligned rectangle in pixels. User-interface rectangles measure from
// the bottom-left corner of the screen (y up); GUI rectangles from the
// top-left corner (y down), as the GUI's callers lay them out.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two rectangles that share an edge never both hold a point.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

} // namespace engine
