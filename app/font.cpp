/*
 * Turns UTF-8 into code points and builds the single-channel glyph atlas that text is measured and
 * drawn with. Loading bakes a fixed set of characters from a TrueType file, and falls back to a
 * blocky built-in font when the file cannot be used, so the caller gets an atlas either way. Both
 * paths store the same kind of glyph: a texture box in fractions of the atlas, a drawing box
 * relative to the pen on the baseline with y down, and an advance. Those boxes and advances are in
 * pixels at the baked size, and users scale them by the wanted size over it.
 */
#include "app/font.h"

#include "engine/core/log.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// stb_easy_font keeps everything static in its header; it is only needed here.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace app {

namespace {

constexpr int kAtlasW = 1024;
constexpr int kAtlasH = 2048; // the glyphs with their gaps fill a little over 1024
constexpr float kBakeSize = 48.0f;

// A run of consecutive code points: {32, 95} covers 32 to 126. The last entry, 0xFFFD, is the sign
// decodeUtf8() puts in place of malformed input.
struct Range {
    char32_t first;
    int count;
};
// Basic Latin and Latin-1, plus a few signs game texts like to use.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2022, 1},
                             {0x2026, 1}, {0x2190, 4}, {0x2605, 2}, {0xFFFD, 1}};

} // namespace

// Malformed input does not stop the decoding. One U+FFFD replaces the offending byte and reading
// goes on at the very next byte, so valid characters after it are still found.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        // Catches a byte that cannot start a character and a sequence cut off by the end of the
        // text, so the loop below cannot read past the end.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(extra == 0 ? char32_t(b) : U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. For C3 A9 it keeps 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = extra == 0 ? b : (b & (0x7F >> (extra + 1)));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // Four bytes can encode numbers beyond the last Unicode code point, so the range is tested
        // as well.
        if (!ok || c > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A character outside the atlas is shown as '?', so measuring and drawing agree on its width. The
// reference points into the atlas and is valid only as long as the atlas is.
const Glyph& GlyphAtlas::glyph(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return it->second;
    return missing_;
}

// Adds up advances without kerning, just as the drawing code moves its pen. Advances totalling 72
// at a baked size of 48 measure 36 at size 24.
float GlyphAtlas::lineWidth(std::u32string_view line, float size) const {
    float w = 0;
    for (char32_t c : line)
        w += glyph(c).advance;
    return w * size / bakedSize_;
}

GlyphAtlas GlyphAtlas::load(const std::string& ttfPath) {
    std::ifstream in(ttfPath, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    stbtt_fontinfo info;
    if (!in.good() && !in.eof()) ttf.clear();
    // The test for empty data has to come first, because the stb calls take a bare pointer and
    // cannot know there is nothing to read.
    if (ttf.empty() ||
        stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        engine::Log::line("font: cannot read ", ttfPath, ", using the built-in bitmap font");
        return builtIn();
    }
    GlyphAtlas a;
    a.width_ = kAtlasW;
    a.height_ = kAtlasH;
    // The packer draws straight into this buffer, so it must have its full size before packing
    // begins and must not be resized until packing ends.
    a.alpha_.assign(static_cast<std::size_t>(kAtlasW * kAtlasH), 0);
    a.bakedSize_ = kBakeSize;
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.alpha_.data(), kAtlasW, kAtlasH, 0, kGlyphGap, nullptr)) {
        engine::Log::line("font: cannot bake ", ttfPath, ", using the built-in bitmap font");
        return builtIn();
    }
    // Oversampling keeps small text sharp when it is drawn below the bake size.
    stbtt_PackSetOversampling(&pc, 2, 2);
    bool allPacked = true;
    for (const Range& r : kRanges) {
        // The entries start zeroed, so characters the packer leaves untouched are passed over by
        // the test in the loop, and the rest of the range is still used.
        std::vector<stbtt_packedchar> chars(static_cast<std::size_t>(r.count));
        if (!stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, static_cast<int>(r.first), r.count,
                                 chars.data()))
            allPacked = false;
        for (int i = 0; i < r.count; ++i) {
            const stbtt_packedchar& p = chars[static_cast<std::size_t>(i)];
            if (p.x1 == p.x0 && p.xadvance == 0) continue; // not in the font
            Glyph g;
            g.u0 = p.x0 / float(kAtlasW);
            g.v0 = p.y0 / float(kAtlasH);
            g.u1 = p.x1 / float(kAtlasW);
            g.v1 = p.y1 / float(kAtlasH);
            // The offsets are already in baked pixels, while the texture box is larger because of
            // the 2 by 2 oversampling. The two boxes must not be derived from each other.
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            g.advance = p.xadvance;
            a.glyphs_[r.first + static_cast<char32_t>(i)] = g;
        }
    }
    stbtt_PackEnd(&pc);
    if (!allPacked) engine::Log::line("font: some glyphs of ", ttfPath, " did not fit the atlas");
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    a.ascent_ = static_cast<float>(asc) * scale;
    // stb gives the descent as a negative number below the baseline; it is stored as a positive
    // distance.
    a.descent_ = static_cast<float>(-desc) * scale;
    return a;
}

GlyphAtlas GlyphAtlas::builtIn() {
    // stb_easy_font draws each character as quads on a 1-unit grid about 7
    // units tall; scaling it by 4 gives blocky but readable text at any size.
    constexpr int kScale = 4;
    // Cells are 48 pixels square, 16 across and 6 down, which makes an atlas of 768 by 288 with 96
    // cells for 95 characters.
    constexpr int kCell = 12 * kScale;
    constexpr int kCols = 16;
    GlyphAtlas a;
    a.fallback_ = true;
    a.width_ = kCols * kCell;
    a.height_ = 6 * kCell;
    a.alpha_.assign(static_cast<std::size_t>(a.width_ * a.height_), 0);
    a.bakedSize_ = 10.0f * kScale;
    a.ascent_ = 8.0f * kScale;
    a.descent_ = 2.0f * kScale;
    // Overwritten for each character and shared by all calls, so two calls must not run at the
    // same time.
    static char buffer[64 * 1024];
    for (int c = 32; c < 127; ++c) {
        int index = c - 32;
        // 'A' is 65, so its index is 33: column 1 and row 2, with the cell's corner at (48, 96).
        int cx = (index % kCols) * kCell, cy = (index / kCols) * kCell;
        char text[2] = {static_cast<char>(c), 0};
        int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q) {
            // Four vertices of 16 bytes each: x, y, z, colour.
            const float* quad = v + q * 16;
            // Each vertex takes four floats, so 8 and 9 are the x and y of the third one, the
            // corner opposite the first.
            float x0 = quad[0], y0 = quad[1], x1 = quad[8], y1 = quad[9];
            for (int y = int(y0 * kScale); y < int(y1 * kScale); ++y)
                for (int x = int(x0 * kScale); x < int(x1 * kScale); ++x) {
                    // The shift by kScale leaves a margin of one grid unit at the left and top of
                    // the cell, and the test below keeps pixels out of the neighbouring cells.
                    int px = cx + kScale + x, py = cy + kScale + y;
                    if (px >= cx && px < cx + kCell && py >= cy && py < cy + kCell)
                        a.alpha_[static_cast<std::size_t>(py * a.width_ + px)] = 255;
                }
        }
        Glyph g;
        g.u0 = float(cx) / float(a.width_);
        g.v0 = float(cy) / float(a.height_);
        g.u1 = float(cx + kCell) / float(a.width_);
        g.v1 = float(cy + kCell) / float(a.height_);
        // The easy font's y runs down from the top of the line; its baseline is at 7.
        g.x0 = -float(kScale);
        // Takes back the margin of 4 and the 28 pixels down to the baseline. The box runs from -32
        // to 16, so row 32 of the cell lands on the baseline.
        g.y0 = -float(kScale) - 7.0f * kScale;
        g.x1 = g.x0 + kCell;
        g.y1 = g.y0 + kCell;
        g.advance = float(stb_easy_font_width(text) * kScale);
        // The space gets a fixed advance of 24 baked pixels, which is 0.6 of the text size.
        if (c == ' ') g.advance = 6.0f * kScale;
        a.glyphs_[static_cast<char32_t>(c)] = g;
    }
    return a;
}

} // namespace app
