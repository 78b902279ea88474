#include "game/kit/level_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

using namespace engine;

Vec2 LevelPath::pointAt(float t) const {
    // Two waves of different lengths: the path never repeats a bend exactly
    // and never doubles back, so every icon has its own place.
    const float y = amplitude * (0.72f * std::sin(t * 1.15f) + 0.28f * std::sin(t * 0.43f + 1.0f));
    return {margin + t * spacing, y};
}

float LevelPath::stripWidth(int levels) const {
    return 2.0f * margin + static_cast<float>(std::max(0, levels - 1)) * spacing;
}

float LevelPath::maxScroll(int levels) const {
    return std::max(0.0f, stripWidth(levels) - viewWidth);
}

float LevelPath::shift() const {
    const float spare = viewWidth - stripWidth(levelCount());
    return spare > 0.0f ? -spare * 0.5f : scroll_;
}

void LevelPath::scrollBy(float units) {
    target_ = std::clamp(target_ + units, 0.0f, maxScroll(levelCount()));
}

void LevelPath::scrollTo(int level, bool immediately) {
    target_ = std::clamp(iconPosition(level).x - viewWidth * 0.5f, 0.0f, maxScroll(levelCount()));
    if (immediately) scroll_ = target_;
}

std::vector<LevelPath::Icon> LevelPath::icons() const {
    std::vector<Icon> out;
    for (Transform* holder : transform().children())
        for (Transform* child : holder->children()) {
            const std::string& name = child->gameObject().name();
            int level = 0;
            auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
            if (ec == std::errc() && end == name.data() + name.size() && level >= 1)
                out.push_back({level, &child->gameObject()});
        }
    return out;
}

int LevelPath::levelCount() const {
    int n = 0;
    for (const Icon& i : icons())
        n = std::max(n, i.level);
    return n;
}

void LevelPath::layTrail(int levels) {
    GameObject* holder = trail.get();
    if (!holder || levels == trailFor_) return;
    trailFor_ = levels;
    for (Transform* t : std::vector<Transform*>(holder->transform().children()))
        destroy(t->gameObject());
    // Pale stepping stones on a darker edge, between each icon and the next.
    for (int i = 0; i + 1 < levels; ++i)
        for (int d = 1; d <= dotsBetween; ++d) {
            const float t = static_cast<float>(i) + static_cast<float>(d) / (dotsBetween + 1.0f);
            GameObject& dot = createObject("TrailDot", &holder->transform());
            dot.addComponent<UiRect>(Vec2(0.0f, 0.5f), pointAt(t), Vec2(26.0f, 26.0f));
            dot.addComponent<Image>("circle", Color{0.90f, 0.80f, 0.58f, 1.0f})
                .setRaycastTarget(false);
        }
}

bool LevelPath::wholeInView(float x, float half) const {
    const float from = leftButton && canScrollLeft() ? arrowRoom : 0.0f;
    const float to = viewWidth - (rightButton && canScrollRight() ? arrowRoom : 0.0f);
    return x - half >= from && x + half <= to;
}

void LevelPath::arrange() {
    const std::vector<Icon> all = icons();
    int levels = 0;
    for (const Icon& i : all)
        levels = std::max(levels, i.level);
    if (levels == 0) return;
    layTrail(levels);
    const float x0 = shift();
    if (GameObject* holder = trail.get())
        if (auto* rect = holder->getComponent<UiRect>()) {
            rect->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            rect->setAnchoredPosition({-x0, 0.0f});
        }
    for (const Icon& i : all)
        if (auto* rect = i.object->getComponent<UiRect>()) {
            rect->setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            const Vec2 at = iconPosition(i.level) - Vec2(x0, 0.0f);
            rect->setAnchoredPosition(at);
            i.object->setActive(wholeInView(at.x, rect->sizeDelta().x * 0.5f));
        }
    if (GameObject* cam = backdrop.get()) {
        Vec3 p = cam->transform().position();
        p.x = x0 * backdropViewMetres / std::max(1.0f, viewHeight_);
        cam->transform().setPosition(p);
    }
}

void LevelPath::lateUpdate() {
    // The view is as wide as the canvas's reference space on this screen.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().getComponent<Canvas>()) {
            const float scale = std::max(canvas->scaleFactor(), 1e-3f);
            viewWidth = Screen::size().x / scale;
            viewHeight_ = Screen::size().y / scale;
            break;
        }
    const int levels = levelCount();
    if (levels == 0) return;
    if (!opened_) {
        // Open on the newest level the player may ride, the last unlocked
        // icon, with the keyboard's ring on it.
        int newest = 1;
        Selectable* newestIcon = nullptr;
        for (const Icon& i : icons())
            if (auto* s = i.object->getComponent<Selectable>();
                s && s->interactable() && i.level >= newest) {
                newest = i.level;
                newestIcon = s;
            }
        scrollTo(newest, true);
        arrange();
        if (FocusGroup* g = focus.get()) {
            if (newestIcon) g->first = Ref<Selectable>(*newestIcon);
            // Whatever the ring fell on before the strip came round is not
            // scrolled back to; the ring moves on to the newest icon.
            followed_ = g->selected();
        }
        opened_ = true;
    }
    // The selected icon is always in view.
    if (FocusGroup* g = focus.get()) {
        Selectable* s = g->selected();
        if (s && s != followed_) {
            followed_ = s;
            const std::string& name = s->gameObject().name();
            int level = 0;
            auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
            // Near an edge the strip comes round to it, so the icons beyond,
            // hidden until then, come into view to be walked to.
            if (ec == std::errc() && level >= 1 && !wholeInView(viewX(level), margin * 0.75f))
                scrollTo(level);
        }
    }
    target_ = std::clamp(target_, 0.0f, maxScroll(levels));
    const float step = scrollSpeed * Time::unscaledDeltaTime();
    scroll_ = std::abs(target_ - scroll_) <= step
                  ? target_
                  : scroll_ + std::copysign(step, target_ - scroll_);
    arrange();
    if (GameObject* b = leftButton.get()) b->setActive(canScrollLeft());
    if (GameObject* b = rightButton.get()) b->setActive(canScrollRight());
}
