#pragma once
// The glyph atlas the user interface draws its text from: DejaVu Sans baked
// with stb_truetype, or, when the font file is missing or unreadable, a tiny
// built-in bitmap font, so text still shows.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

struct Glyph {
    // Texture coordinates in the atlas, 0..1.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Quad relative to the pen on the baseline, y down, in atlas pixels.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
};

class GlyphAtlas {
  public:
    // Small text samples the atlas's mipmaps down to this level (an eighth
    // of the baked size); the glyphs lie far enough apart that, with linear
    // filtering there, no glyph picks up ink of its neighbours.
    static constexpr int kMipLevels = 3;
    // The empty atlas pixels between two glyphs: two texels of the last level.
    static constexpr int kGlyphGap = 2 << kMipLevels;

    // Bakes the TrueType file; on failure bakes the bitmap font and says why
    // in one log line.
    static GlyphAtlas load(const std::string& ttfPath);
    static GlyphAtlas builtIn();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& alpha() const { return alpha_; }
    // The pixel height the glyphs were baked at; draw sizes scale from it.
    float bakedSize() const { return bakedSize_; }
    float ascent() const { return ascent_; }   // above the baseline, baked pixels
    float descent() const { return descent_; } // below the baseline, positive
    bool isFallback() const { return fallback_; }
    // The glyph for a code point; unknown ones show as '?'.
    const Glyph& glyph(char32_t c) const;
    // Width in pixels of one line drawn at `size` pixels.
    float lineWidth(std::u32string_view line, float size) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> alpha_;
    float bakedSize_ = 1, ascent_ = 0, descent_ = 0;
    bool fallback_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph missing_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view s);

} // namespace app
