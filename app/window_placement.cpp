#include "app/window_placement.h"

#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

#include <algorithm>

namespace app {

namespace {
// In 64 bits: a damaged store may hold any int for the remembered window,
// and the sum of two of them need not fit in one.
long long overlap(const ScreenRect& a, const ScreenRect& b) {
    using L = long long;
    const L w = std::min(L{a.x} + a.w, L{b.x} + b.w) - std::max(L{a.x}, L{b.x});
    const L h = std::min(L{a.y} + a.h, L{b.y} + b.h) - std::max(L{a.y}, L{b.y});
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

ScreenRect firstRunWindow(const ScreenRect& u) {
    if (u.w <= 0 || u.h <= 0) return {0, 0, 1280, 720};
    // The largest 16:9 rectangle that fits the usable area.
    const int fitW = std::min(u.w, u.h * 16 / 9);
    int w = fitW * 85 / 100;
    if (w < 1280) w = std::min(1280, fitW);
    const int h = w * 9 / 16;
    return {u.x + (u.w - w) / 2, u.y + (u.h - h) / 2, w, h};
}

WindowPlacement choosePlacement(const std::optional<WindowPlacement>& saved,
                                const std::vector<ScreenRect>& usable) {
    const ScreenRect first = usable.empty() ? ScreenRect{0, 0, 0, 0} : usable.front();
    WindowPlacement fresh{firstRunWindow(first), false};
    if (!saved || saved->rect.w <= 0 || saved->rect.h <= 0) return fresh;
    // The display that holds most of the remembered window; a quarter of it
    // on some display is enough to keep it there.
    const ScreenRect& r = saved->rect;
    const ScreenRect* best = nullptr;
    long long most = 0;
    for (const ScreenRect& d : usable)
        if (const long long o = overlap(r, d); o > most) {
            most = o;
            best = &d;
        }
    if (!best || most * 4 < static_cast<long long>(r.w) * r.h) {
        fresh.fullscreen = saved->fullscreen;
        return fresh;
    }
    const ScreenRect& d = *best;
    ScreenRect out = r;
    out.w = std::clamp(out.w, std::min(kMinWindowWidth, d.w), d.w);
    out.h = std::clamp(out.h, std::min(kMinWindowHeight, d.h), d.h);
    out.x = std::clamp(out.x, d.x, d.x + d.w - out.w);
    out.y = std::clamp(out.y, d.y, d.y + d.h - out.h);
    return {out, saved->fullscreen};
}

std::optional<WindowPlacement> loadPlacement() {
    engine::PreferenceStore& s = engine::Prefs::store();
    if (!s.hasKey(prefs::settingsWindowWidth) || !s.hasKey(prefs::settingsWindowHeight))
        return std::nullopt;
    return WindowPlacement{{s.getInt(prefs::settingsWindowX), s.getInt(prefs::settingsWindowY),
                            s.getInt(prefs::settingsWindowWidth),
                            s.getInt(prefs::settingsWindowHeight)},
                           s.getInt(prefs::settingsFullscreen) != 0};
}

void savePlacement(const WindowPlacement& p) {
    engine::PreferenceStore& s = engine::Prefs::store();
    s.setInt(prefs::settingsWindowX, p.rect.x);
    s.setInt(prefs::settingsWindowY, p.rect.y);
    s.setInt(prefs::settingsWindowWidth, p.rect.w);
    s.setInt(prefs::settingsWindowHeight, p.rect.h);
    s.setInt(prefs::settingsFullscreen, p.fullscreen ? 1 : 0);
}

} // namespace app
