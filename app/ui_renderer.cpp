/*
 * Turns the interface's draw list and the immediate Gui records into textured quads, in window
 * coordinates that run down from the top. render lays them down back to front: interface,
 * selection ring, caret, then Gui records. Images take their textures from sprite(), a cache keyed
 * by name and stepped size with a limit on new pictures per frame. Quads only gather between
 * draw_.begin and draw_.end, so textures they use must live until the end.
 */
#include "app/ui_renderer.h"

#include "engine/core/engine.h"
#include "engine/ui/accessibility.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include "app/frame_stats.h"
#include "app/gl_util.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace app {

namespace {

// Sprites are generated at the size they are drawn, in steps of about 12 %,
// so a panel that grows or shrinks does not make a new picture every frame.
int quantise(float pixels) {
    // At these sizes a 12 % step is about a pixel or less, so whole pixels serve as the steps;
    // zero or less becomes 1.
    if (pixels <= 8.0f) return std::max(1, int(std::ceil(pixels)));
    const float step = std::log(1.125f);
    // Rounds to the nearest power of 1.125. Both 100 and 104 pixels land on power 39 and give 99,
    // while 105 goes to power 40 and gives 111.
    int q = int(std::lround(std::exp(std::round(std::log(pixels) / step) * step)));
    return std::clamp(q, 1, engine::Sprites::kMaxSize);
}

Rgba rgba(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Splits an anchor into its two directions. A value outside the nine leaves h and v as they were,
// which is why callers initialise them.
void alignment(engine::TextAnchor a, HAlign& h, VAlign& v) {
    using A = engine::TextAnchor;
    switch (a) {
    case A::UpperLeft:
        h = HAlign::Left, v = VAlign::Top;
        break;
    case A::UpperCenter:
        h = HAlign::Center, v = VAlign::Top;
        break;
    case A::UpperRight:
        h = HAlign::Right, v = VAlign::Top;
        break;
    case A::MiddleLeft:
        h = HAlign::Left, v = VAlign::Middle;
        break;
    case A::MiddleCenter:
        h = HAlign::Center, v = VAlign::Middle;
        break;
    case A::MiddleRight:
        h = HAlign::Right, v = VAlign::Middle;
        break;
    case A::LowerLeft:
        h = HAlign::Left, v = VAlign::Bottom;
        break;
    case A::LowerCenter:
        h = HAlign::Center, v = VAlign::Bottom;
        break;
    case A::LowerRight:
        h = HAlign::Right, v = VAlign::Bottom;
        break;
    }
}

// Spreads the cost of generating pictures over frames when many new sizes appear at once.
constexpr int kNewSpritesPerFrame = 8;
// Not a hard limit: entries stamped in the current frame are not evicted, so a busy frame can
// exceed it.
constexpr std::size_t kMaxCachedSprites = 384;

} // namespace

// Needs a current GL context. Entries for unknown sprites hold texture 0, which GL ignores.
UiRenderer::~UiRenderer() {
    for (auto& [key, c] : sprites_)
        glDeleteTextures(1, &c.texture);
}

// Gives the texture for a sprite at about this size in pixels, or 0 for a plain rectangle. The
// size is quantised first, so nearby sizes share an entry.
GLuint UiRenderer::sprite(const std::string& name, float width, float height) {
    if (name.empty() || name == "rect") return 0;
    const int w = quantise(width), h = quantise(height);
    Key key{name, w, h};
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // Past the frame's budget, any size of the same sprite stands in until a
    // later frame makes the right one.
    if (generatedThisFrame_ >= kNewSpritesPerFrame) {
        // Keys sort by name, then width, then height, and quantise never returns 0, so this finds
        // the smallest cached size of the name. A name with no size cached falls through and is
        // generated despite the budget.
        auto it = sprites_.lower_bound(Key{name, 0, 0});
        if (it != sprites_.end() && std::get<0>(it->first) == name) return it->second.texture;
    }
    engine::SpritePixels px = engine::Sprites::generate(name, w, h);
    ++generatedThisFrame_;
    if (px.empty()) {
        sprites_[key] = {0, frame_}; // unknown: a plain rectangle, and asked once
        return 0;
    }
    GLuint t = makeTexture(px.width, px.height,
                           reinterpret_cast<const unsigned char*>(px.pixels.data()), false, false);
    sprites_[key] = {t, frame_};
    if (sprites_.size() > kMaxCachedSprites) {
        auto oldest = std::min_element(sprites_.begin(), sprites_.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        // The new entry carries this frame's number, so it cannot evict itself. Others stamped
        // this frame stay as well, since quads already gathered may name their textures.
        if (oldest->second.lastUsed < frame_) {
            glDeleteTextures(1, &oldest->second.texture);
            sprites_.erase(oldest);
        }
    }
    return t;
}

// Partial fills crop the picture instead of squeezing it: the rectangle and its texture
// coordinates shrink together. Texture v runs up, so the top edge gets the larger v.
void UiRenderer::drawImage(const engine::Image& image, const Rect2& r) {
    const Rgba colour = rgba(image.drawnColour());
    // Asked for at the full size whatever the fill, so a moving bar keeps using one texture.
    const GLuint tex = sprite(image.drawnSprite(), r.w, r.h);
    const float fill = image.fillAmount();
    switch (image.fillMethod()) {
    case engine::FillMethod::None:
        draw_.quad(r, colour, tex, 0, 1, 1, 0);
        return;
    case engine::FillMethod::Horizontal: {
        if (fill <= 0.0f) return;
        Rect2 f = r;
        f.w = r.w * fill;
        // At fill 0.25 a bar 200 wide draws 50 pixels with u from 0 to 0.25. With origin 1 it
        // starts 150 pixels in and takes u from 0.75 to 1.
        float u0 = 0, u1 = fill;
        if (image.fillOrigin() == 1) {
            f.x = r.x + r.w - f.w;
            u0 = 1.0f - fill;
            u1 = 1.0f;
        }
        draw_.quad(f, colour, tex, u0, 1, u1, 0);
        return;
    }
    case engine::FillMethod::Vertical: {
        if (fill <= 0.0f) return;
        // Origin 0 fills from the bottom; window rows run down.
        Rect2 f = r;
        f.h = r.h * fill;
        // At fill 0.25 a bar 100 high draws its lowest 25 pixels, 75 down from the top, with v
        // from 0.25 to 0. Origin 1 keeps the top edge and takes v from 1 to 0.75.
        float vTop = fill, vBottom = 0.0f;
        if (image.fillOrigin() == 1) {
            vTop = 1.0f;
            vBottom = 1.0f - fill;
        } else {
            f.y = r.y + r.h - f.h;
        }
        draw_.quad(f, colour, tex, 0, vTop, 1, vBottom);
        return;
    }
    case engine::FillMethod::Radial: {
        if (fill <= 0.0f) return;
        // A sweep about the centre from the origin's side (0 bottom, 1 right, 2 top,
        // 3 left), in 64 slices for a whole turn.
        const float startAngle[4] = {-std::numbers::pi_v<float> / 2, 0.0f,
                                     std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>};
        const float a0 = startAngle[std::clamp(image.fillOrigin(), 0, 3)];
        // Angles grow anticlockwise as seen on screen, because point() flips y for the window, so
        // a clockwise fill counts down.
        const float dir = image.fillClockwise() ? -1.0f : 1.0f;
        const float sweep = 2.0f * std::numbers::pi_v<float> * fill;
        // A quarter fill takes 16 slices of 5.625 degrees; the smallest fill still gets one.
        const int slices = std::max(1, int(std::ceil(64 * fill)));
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        auto point = [&](float a, float& x, float& y, float& u, float& v) {
            // Along the angle to the rectangle's edge, so a full fill covers it all.
            float dx = std::cos(a), dy = std::sin(a);
            // Stretches the direction until its longer component is 1, which lands on the edge of
            // the unit square. At 45 degrees both components are 0.707, k is 1.414 and the point
            // is the corner (1, 1). A full turn has a slice boundary at each corner, so none is
            // cut off.
            float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
            u = 0.5f + 0.5f * dx * k;
            v = 0.5f + 0.5f * dy * k; // texture v runs up, like the angle
            x = r.x + u * r.w;
            y = r.y + (1.0f - v) * r.h;
        };
        for (int i = 0; i < slices; ++i) {
            float b0 = a0 + dir * sweep * float(i) / float(slices);
            // The next slice computes its first angle with the same formula, so neighbours share
            // an edge without a gap.
            float b1 = a0 + dir * sweep * float(i + 1) / float(slices);
            float xy[6], uv[6];
            xy[0] = cx, xy[1] = cy, uv[0] = 0.5f, uv[1] = 0.5f;
            point(b0, xy[2], xy[3], uv[2], uv[3]);
            point(b1, xy[4], xy[5], uv[4], uv[5]);
            draw_.triangle(xy, uv, colour, tex);
        }
        return;
    }
    }
}

// Draws wrapped text, first shrinking it in steps of a tenth if best fit is on or the player's
// setting enlarges it. Text that fits at its starting size is not changed.
void UiRenderer::drawText(const engine::Text& text, const Rect2& r, float scale) {
    if (text.text().empty()) return;
    HAlign h{};
    VAlign v{};
    alignment(text.alignment(), h, v);
    float size = float(text.fontSize()) * scale * engine::Accessibility::textScale();
    // Larger text from the player's setting shrinks back where it would not fit.
    if (text.bestFit() || engine::Accessibility::textScale() > 1.0f) {
        // Shrink until the wrapped lines fit the box (and no word sticks out).
        auto words = decodeUtf8(text.text());
        // Stops once the size is 4 or less, whether or not the text fits: 20 pixels falls to about
        // 3.7 after 16 steps. The count bounds the work for very large sizes.
        for (int i = 0; i < 40 && size > 4.0f; ++i) {
            bool fits = draw_.textHeight(text.text(), r.w, size, true) <= r.h;
            std::size_t start = 0;
            // Measures each piece between spaces and line breaks, as a single word wider than the
            // box can stick out even when the height fits. It is skipped when the height has
            // already failed.
            while (fits && start <= words.size()) {
                std::size_t end = words.find_first_of(U" \n", start);
                if (end == std::u32string::npos) end = words.size();
                if (draw_.atlas().lineWidth(std::u32string_view(words).substr(start, end - start),
                                            size) > r.w)
                    fits = false;
                start = end + 1;
            }
            if (fits) break;
            size *= 0.9f;
        }
    }
    draw_.text(text.text(), r, size, rgba(text.colour()), h, v, true);
}

// Call once per frame with the window's size in pixels; gui may be null. The frame number advanced
// here is what the sprite cache judges age by.
void UiRenderer::render(int width, int height, const engine::Gui* gui) {
    ++frame_;
    generatedThisFrame_ = 0;
    height_ = height;
    draw_.begin(width, height);
    // Everything up to end() builds the frame's quads; end() draws them.
    std::optional<GameWork::Scope> work(std::in_place);
    if (engine::UiSystem* ui = engine::UiSystem::find()) {
        for (const auto& item : ui->drawList()) {
            // Interface rectangles measure from the bottom; the window from the top.
            const Rect2 r{item.rect.x, float(height) - item.rect.y - item.rect.height,
                          item.rect.width, item.rect.height};
            // The kind decides the cast, so a graphic reporting Image must really be one, and the
            // other kinds must be Text.
            if (item.graphic->kind() == engine::Graphic::Kind::Image)
                drawImage(static_cast<const engine::Image&>(*item.graphic), r);
            else
                drawText(static_cast<const engine::Text&>(*item.graphic), r, item.scale.y);
        }
    }
    // The ring round the control the keyboard or gamepad has selected, over
    // everything, a little outside the control so it never hides its edge.
    if (engine::UiSystem* ui = engine::UiSystem::find())
        if (const engine::Selectable* sel = ui->selected()) {
            const engine::UiLayout layout = engine::ui::layoutOf(sel->gameObject());
            const engine::Rect& rr = layout.rect;
            const float t = std::max(2.0f, std::round(4.0f * layout.scale.y));
            const float gap = std::round(3.0f * layout.scale.y);
            // At scale 1 the gap is 3 and the ring 4 thick, so a control of 100 by 30 gets a ring
            // of 114 by 44 that starts 7 pixels outside it.
            const Rect2 r{rr.x - gap - t, float(height) - rr.y - rr.height - gap - t,
                          rr.width + 2 * (gap + t), rr.height + 2 * (gap + t)};
            const Rgba ring{1.0f, 0.86f, 0.25f, 1.0f};
            draw_.quad({r.x, r.y, r.w, t}, ring);
            draw_.quad({r.x, r.y + r.h - t, r.w, t}, ring);
            // The sides leave out the corners that the top and bottom strips already cover.
            draw_.quad({r.x, r.y + t, t, r.h - 2 * t}, ring);
            draw_.quad({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, ring);
        }
    // The caret of the field being typed into, after its last character; it
    // blinks on real time, so a paused game still shows where typing goes.
    if (engine::UiSystem* ui = engine::UiSystem::find())
        if (engine::InputField* field = ui->focusedField())
            if (const engine::Text* t = field->textComponent();
                t && t->isActiveAndEnabled() && (SDL_GetTicks() / 530) % 2 == 0) {
                // Reached only in the visible half of the blink, 530 milliseconds on and 530 off.
                const engine::UiLayout layout = engine::ui::layoutOf(t->gameObject());
                const engine::Rect& rr = layout.rect;
                const Rect2 r{rr.x, float(height) - rr.y - rr.height, rr.width, rr.height};
                const float size = float(t->fontSize()) * layout.scale.y;
                HAlign h{};
                VAlign v{};
                alignment(t->alignment(), h, v);
                // Wrapped at the box's width, because the caret belongs after the last wrapped
                // line, not after the whole string's width.
                const auto lines = wrapLines(draw_.atlas(), decodeUtf8(t->text()), size, r.w);
                const float w = lines.empty() ? 0.0f : draw_.atlas().lineWidth(lines.back(), size);
                // An empty field counts as one line, so the caret still has a place and a height.
                const float block = size * 1.15f * float(std::max<std::size_t>(1, lines.size()));
                // In a box 200 wide, a centred last line of 60 ends at 70 + 60 = 130, which is
                // (200 + 60) / 2. Right-aligned text ends at the box's edge whatever its width.
                float x = h == HAlign::Left     ? r.x + w
                          : h == HAlign::Center ? r.x + (r.w + w) * 0.5f
                                                : r.x + r.w;
                float top = v == VAlign::Top      ? r.y
                            : v == VAlign::Middle ? r.y + (r.h - block) * 0.5f
                                                  : r.y + r.h - block;
                // Moves from the top of the block to its last line: three lines at size 20 make a
                // block of 69, so the caret goes down 46.
                top += block - size * 1.15f;
                draw_.quad({std::round(x + 1.0f), top + size * 0.1f, std::max(1.0f, size * 0.07f),
                            size * 0.95f},
                           rgba(t->colour()));
            }
    if (gui) {
        for (const engine::GuiRecord& rec : gui->records()) {
            // These rectangles are used as they come, already measured from the top, unlike the
            // interface's.
            const Rect2 r{rec.rect.x, rec.rect.y, rec.rect.width, rec.rect.height};
            HAlign h{};
            VAlign v{};
            alignment(rec.style.alignment, h, v);
            switch (rec.kind) {
            case engine::GuiRecord::Kind::Texture:
                // An empty name draws nothing, while a name that is not a known sprite draws a
                // plain coloured rectangle.
                if (!rec.texture.empty())
                    draw_.quad(r, rgba(rec.colour),
                               engine::Sprites::exists(rec.texture) ? sprite(rec.texture, r.w, r.h)
                                                                    : 0,
                               0, 1, 1, 0);
                break;
            case engine::GuiRecord::Kind::Label:
                draw_.text(rec.text, r, float(rec.style.fontSize), rgba(rec.style.colour), h, v,
                           rec.style.wordWrap);
                break;
            case engine::GuiRecord::Kind::Box:
                // Only the alpha of the record's colour is used; the panel itself stays dark grey.
                draw_.quad(r, {0.1f, 0.1f, 0.12f, 0.7f * rec.colour.a},
                           sprite("rounded_panel", r.w, r.h), 0, 1, 1, 0);
                draw_.text(rec.text, r, float(rec.style.fontSize), rgba(rec.style.colour),
                           HAlign::Center, VAlign::Top, rec.style.wordWrap);
                break;
            }
        }
    }
    // Closes the measured scope before end(), so the drawing itself is not counted in it.
    work.reset();
    draw_.end();
}

} // namespace app
