/*
 * Works out screen rectangles for UI objects on demand. layoutOf climbs from an object to its
 * outermost canvas, starts from the whole screen and that canvas's scale factor, then applies
 * childLayout for each object on the way back down. No layout is cached, so a changed parent shows
 * in the next call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Incremented before use, so the first canvas gets 1.
std::uint64_t g_canvasSerial = 0;
}

// ---- Canvas -------------------------------------------------------------------

Canvas::Canvas() : serial_(++g_canvasSerial) {}

void Canvas::setReferenceResolution(Vec2 size) {
    // The negated test also refuses NaN, which fails both comparisons; the minimum of 1 keeps
    // scaleFactor from dividing by zero.
    if (!(size.x >= 1.0f && size.y >= 1.0f)) {
        Log::line("ui: canvas \"", name(), "\" refused reference size ", size.x, " x ", size.y);
        return;
    }
    reference_ = size;
}

void Canvas::setMatchWidthOrHeight(float match) {
    match_ = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
}

float Canvas::scaleFactor() const {
    const Vec2 screen = Screen::size();
    if (mode_ == ScaleMode::Expand)
        return std::min(screen.x / reference_.x, screen.y / reference_.y);
    // Blending logarithms balances opposite ratios: 2 and 0.5 at match 0.5 give 1, where a plain
    // average would give 1.25.
    const float byWidth = std::log2(screen.x / reference_.x);
    const float byHeight = std::log2(screen.y / reference_.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match_);
}

void Canvas::onEnable() {
    UiSystem::current().addCanvas(*this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = UiSystem::find()) ui->removeCanvas(*this);
}

// ---- UiRect -------------------------------------------------------------------

UiRect::UiRect(Vec2 anchor, Vec2 anchoredPosition, Vec2 size)
    : anchorMin_(anchor), anchorMax_(anchor), anchoredPosition_(anchoredPosition),
      sizeDelta_(size) {}

void UiRect::stretch() {
    anchorMin_ = Vec2(0.0f);
    anchorMax_ = Vec2(1.0f);
    anchoredPosition_ = Vec2(0.0f);
    sizeDelta_ = Vec2(0.0f);
}

Rect UiRect::rect() const {
    return ui::layoutOf(gameObject()).rect;
}

// ---- layout -------------------------------------------------------------------

namespace ui {

Canvas* rootCanvas(const Transform& t) {
    Canvas* found = nullptr;
    // Each canvas met on the way up replaces the last, so the outermost wins.
    for (const Transform* at = &t; at; at = at->parent())
        if (Canvas* c = at->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

UiLayout canvasLayout(const Canvas& canvas) {
    const Vec2 screen = Screen::size();
    const float s = canvas.scaleFactor();
    return {Rect{0.0f, 0.0f, screen.x, screen.y}, Vec2(s, s)};
}

UiLayout childLayout(const GameObject& object, const UiLayout& parent) {
    const UiRect* r = object.getComponent<UiRect>();
    // Without a UiRect the object is transparent to layout: even its own local scale is ignored.
    if (!r) return parent;
    const Vec2 parentMin = parent.rect.min();
    const Vec2 parentSize = parent.rect.size();
    const Vec2 spanMin = parentMin + parentSize * r->anchorMin();
    const Vec2 spanMax = parentMin + parentSize * r->anchorMax();
    const Vec2 own = Vec2(object.transform().localScale());
    // Anchors take a share of the parent, already in pixels, while sizeDelta still needs the
    // scale: parent width 1000, anchors 0.25 and 0.75, sizeDelta 20, parent scale 2 and own scale
    // 1 give 540.
    const Vec2 size = (spanMax - spanMin + r->sizeDelta() * parent.scale) * own;
    const Vec2 pivotAt =
        spanMin + (spanMax - spanMin) * r->pivot() + r->anchoredPosition() * parent.scale;
    // The pivot point stays put, so local scale grows the rectangle around it.
    const Vec2 min = pivotAt - size * r->pivot();
    return {Rect{min.x, min.y, size.x, size.y}, parent.scale * own};
}

UiLayout layoutOf(const GameObject& object) {
    // From the object up to the top; the outermost canvas on the way is the
    // root, and everything below it is laid out inside its parent.
    std::vector<const GameObject*> path;
    std::size_t rootAt = 0;
    const Canvas* root = nullptr;
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        path.push_back(&at->gameObject());
        if (const Canvas* c = at->gameObject().getComponent<Canvas>()) {
            root = c;
            rootAt = path.size() - 1;
        }
    }
    UiLayout layout;
    std::size_t below = path.size();
    if (root) {
        layout = canvasLayout(*root);
        below = rootAt;
    } else {
        const Vec2 screen = Screen::size();
        layout = {Rect{0.0f, 0.0f, screen.x, screen.y}, Vec2(1.0f)};
    }
    // path starts at the object, so counting down visits parents before children. The root canvas
    // is left out because its layout is the starting value.
    for (std::size_t i = below; i-- > 0;)
        layout = childLayout(*path[i], layout);
    return layout;
}

} // namespace ui

} // namespace engine
