#pragma once
// Batched 2D drawing in window pixels (origin top left, y down): the user
// interface and the immediate GUI's records. Quads that share a texture go
// out in one draw.

#include "app/font.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Rect2 {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Draw2D {
  public:
    bool init(const GlyphAtlas& atlas);
    ~Draw2D();

    void begin(int width, int height);
    // A quad with texture coordinates u0,v0 (top left) to u1,v1; texture 0 is plain colour.
    void quad(const Rect2& r, Rgba color, GLuint texture = 0, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1);
    // One triangle, for radial fills.
    void triangle(const float xy[6], const float uv[6], Rgba color, GLuint texture);
    // Text in a box: lines split at '\n' and wrapped at the box width.
    void text(std::string_view utf8, const Rect2& box, float size, Rgba color, HAlign h, VAlign v,
              bool wrap = true);
    void end();

    const GlyphAtlas& atlas() const { return *atlas_; }
    // Height of a block of text drawn in a box of that width.
    float textHeight(std::string_view utf8, float width, float size, bool wrap) const;

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
    };
    void flush();

    const GlyphAtlas* atlas_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0, atlasTexture_ = 0;
    GLint screenLoc_ = -1;
    GLuint current_ = 0;
    std::vector<Vertex> vertices_;
    struct Segment {
        GLuint texture;
        std::size_t first, count;
    };
    std::vector<Segment> segments_;
    int width_ = 1, height_ = 1;
};

// Lines of text broken to fit `maxWidth` pixels at `size` (no limit when <= 0).
std::vector<std::u32string> wrapLines(const GlyphAtlas& atlas, std::u32string_view text, float size,
                                      float maxWidth);

} // namespace app
