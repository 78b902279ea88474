// The glyph atlas: DejaVu Sans when it is there, the built-in font when not.

#include "app/font.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

int coverage(const app::GlyphAtlas& a, const app::Glyph& g) {
    int lit = 0;
    int x0 = int(g.u0 * a.width()), x1 = int(g.u1 * a.width());
    int y0 = int(g.v0 * a.height()), y1 = int(g.v1 * a.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += a.alpha()[std::size_t(y * a.width() + x)] > 128;
    return lit;
}

TEST(GlyphAtlas, BothFontsGiveInkedGlyphsThatAdvance) {
    const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    app::GlyphAtlas fonts[] = {app::GlyphAtlas::load(ttf), app::GlyphAtlas::builtIn()};
    EXPECT_FALSE(fonts[0].isFallback());
    EXPECT_TRUE(fonts[1].isFallback());
    for (const app::GlyphAtlas& a : fonts) {
        for (char32_t c : U"AgW3?") {
            if (c == 0) continue;
            EXPECT_GT(coverage(a, a.glyph(c)), 10) << "glyph " << char(c);
            EXPECT_GT(a.glyph(c).advance, 0.0f);
        }
        // Width scales with the drawn size and grows with the text.
        EXPECT_NEAR(a.lineWidth(U"Go!", 40), 2 * a.lineWidth(U"Go!", 20), 1e-3);
        EXPECT_GT(a.lineWidth(U"Gallop", 20), a.lineWidth(U"Gal", 20));
    }
    // Letters the built-in font lacks still draw as something.
    EXPECT_GT(fonts[1].glyph(U'\u00e9').advance, 0.0f);
}

TEST(GlyphAtlas, MissingFontFileFallsBackWithOneLine) {
    engine::Log::clear();
    app::GlyphAtlas a = app::GlyphAtlas::load("/nonexistent/DejaVuSans.ttf");
    EXPECT_TRUE(a.isFallback());
    EXPECT_EQ(engine::Log::count("font: cannot read /nonexistent/DejaVuSans.ttf"), 1u);
    EXPECT_EQ(engine::Log::lines().size(), 1u);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(app::decodeUtf8("a\xc3\xa9\xe2\x98\x85"), U"a\u00e9\u2605");
    EXPECT_EQ(app::decodeUtf8("x\xc3"), U"x\uFFFD"); // cut short
    EXPECT_EQ(app::decodeUtf8("\xff"
                              "b"),
              U"\uFFFDb");                             // never a lead byte
    EXPECT_EQ(app::decodeUtf8("\xe2(b"), U"\uFFFD(b"); // bad continuation
}

// Small text is drawn from the atlas's coarsest mipmap level: there, what a
// glyph's quad samples (its texels and, for the linear filter, one more on
// every side) must hold no other glyph, or a "1" shows a stroke of the "F"
// packed beside it.
TEST(GlyphAtlas, NoGlyphReachesIntoAnothersTexelsAtTheCoarsestMipLevel) {
    const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const app::GlyphAtlas a = app::GlyphAtlas::load(ttf);
    struct Box {
        char32_t c;
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (char32_t c = 33; c < 256; ++c) {
        if (c >= 127 && c <= 160) continue;
        const app::Glyph& g = a.glyph(c);
        const Box b{c, int(std::lround(g.u0 * a.width())), int(std::lround(g.v0 * a.height())),
                    int(std::lround(g.u1 * a.width())), int(std::lround(g.v1 * a.height()))};
        if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
    }
    ASSERT_GT(boxes.size(), 150u);
    constexpr int texel = 1 << app::GlyphAtlas::kMipLevels;
    const auto down = [](int v) { return (v / texel - 1) * texel; };
    const auto up = [](int v) { return ((v + texel - 1) / texel + 1) * texel; };
    for (const Box& g : boxes) {
        const int x0 = down(g.x0), y0 = down(g.y0), x1 = up(g.x1), y1 = up(g.y1);
        for (const Box& h : boxes) {
            const bool inside = h.c != g.c && h.x0 < x1 && x0 < h.x1 && h.y0 < y1 && y0 < h.y1;
            ASSERT_FALSE(inside) << "U+" << std::hex << unsigned(h.c) << " lies in the texels of U+"
                                 << unsigned(g.c);
        }
    }
}

} // namespace
