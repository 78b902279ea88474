/*
 * Collects a frame's coloured, textured triangles in one vertex list and draws them in the order
 * they were added. After a successful init(), a frame is begin(), then any number of quad(),
 * triangle() and text() calls, then end(), which uploads and draws. A change of texture closes a
 * segment, a run of vertices sharing one texture, and each segment becomes one draw call. Text
 * goes through line wrapping and then through quad(), one quad per visible glyph, using the atlas
 * given to init(). Plain shapes use a one-texel white texture so that everything runs through the
 * same shader.
 */
#include "app/draw2d.h"

#include "app/gl_util.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Converts window pixels to clip space and flips y, since clip space points up. On a 1280 by 720
// screen, pixel (0, 0) becomes (-1, 1) and (320, 180) becomes (-0.5, 0.5).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The product serves both cases: a white texel leaves the vertex colour as it is, and a glyph
// texel of (1, 1, 1, coverage) only scales its alpha.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Clamping comes before the conversion so that a value above 1 becomes 255 and does not wrap
// round; 0.5 rounds to 128.
std::uint8_t to8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Handles each paragraph between newlines by itself and always returns at least one line. Empty
// text gives one empty line, and "a\n" gives "a" and an empty line, so blank lines keep their
// height.
std::vector<std::u32string> wrapLines(const GlyphAtlas& atlas, std::u32string_view text, float size,
                                      float maxWidth) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find(U'\n', start);
        std::u32string_view para = text.substr(
            start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start);
        // A paragraph that fits is taken unchanged, with all its spaces. Only the wrapping branch
        // below drops leading spaces and a single trailing one.
        if (maxWidth <= 0 || atlas.lineWidth(para, size) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Greedy word wrap; a word wider than the box stays whole on its own line.
            std::u32string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t sp = para.find(U' ', i);
                std::size_t e = sp == std::u32string_view::npos ? para.size() : sp;
                std::u32string word(para.substr(i, e - i));
                std::u32string trial = line.empty() ? word : line + U' ' + word;
                // A line breaks only when it already holds something, so an overlong word cannot
                // cause an empty line before it. If "the quick" fits and "the quick brown" does
                // not, the result is "the quick" and then "brown".
                if (!line.empty() && atlas.lineWidth(trial, size) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                i = e + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Needs a current OpenGL context. Only the address of the atlas is kept, so the atlas must outlive
// this object. When the program cannot be built it returns false before creating anything else.
bool Draw2D::init(const GlyphAtlas& atlas) {
    atlas_ = &atlas;
    program_ = buildProgram("interface", kVertex, kFragment);
    if (!program_) return false;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the four bytes, so the shader sees 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, false, false);
    // The atlas is coverage only; swizzling makes it white with that coverage as alpha.
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are one byte per texel without padding; the default alignment of 4 would misread an
    // atlas whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.alpha().data());
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Below the last level the glyphs' gaps no longer keep them apart.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GlyphAtlas::kMipLevels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Room for 4096 quads. Clearing the list keeps its capacity, so frames up to that size do not
    // allocate for vertices.
    vertices_.reserve(6 * 4096);
    return true;
}

Draw2D::~Draw2D() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

// With the depth test off, whatever is added later covers what came before. Culling is off too, so
// the winding of a triangle does not matter.
void Draw2D::begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    segments_.clear();
    current_ = white_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that drawing on an opaque target leaves it opaque:
    // alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Draw2D::quad(const Rect2& r, Rgba c, GLuint texture, float u0, float v0, float u1, float v1) {
    if (c.a <= 0.0f || r.w == 0.0f || r.h == 0.0f) return;
    GLuint t = texture ? texture : white_;
    // The open run must be closed while current_ still names the old texture, because flush()
    // records that name with it.
    if (t != current_) {
        flush();
        current_ = t;
    }
    std::uint8_t col[4] = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    Vertex a{r.x, r.y, u0, v0, {col[0], col[1], col[2], col[3]}};
    Vertex b{r.x + r.w, r.y, u1, v0, {col[0], col[1], col[2], col[3]}};
    Vertex d{r.x, r.y + r.h, u0, v1, {col[0], col[1], col[2], col[3]}};
    Vertex e{r.x + r.w, r.y + r.h, u1, v1, {col[0], col[1], col[2], col[3]}};
    // Two triangles share the diagonal from a (top left) to e (bottom right); b is top right and d
    // bottom left.
    vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
}

void Draw2D::triangle(const float xy[6], const float uv[6], Rgba c, GLuint texture) {
    if (c.a <= 0.0f) return;
    GLuint t = texture ? texture : white_;
    if (t != current_) {
        flush();
        current_ = t;
    }
    for (int i = 0; i < 3; ++i)
        vertices_.push_back({xy[2 * i],
                             xy[2 * i + 1],
                             uv[2 * i],
                             uv[2 * i + 1],
                             {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}});
}

// Uses the same wrapping and the same 1.15 line height as text(), and the two must change together
// or measured and drawn blocks will differ. Empty text still measures one line: 23 at size 20.
float Draw2D::textHeight(std::string_view utf8, float width, float size, bool wrap) const {
    auto lines = wrapLines(*atlas_, decodeUtf8(utf8), size, wrap ? width : 0.0f);
    return size * 1.15f * static_cast<float>(lines.size());
}

void Draw2D::text(std::string_view utf8, const Rect2& box, float size, Rgba color, HAlign h,
                  VAlign v, bool wrap) {
    if (size <= 0.0f || utf8.empty()) return;
    const GlyphAtlas& at = *atlas_;
    float k = size / at.bakedSize();
    auto lines = wrapLines(at, decodeUtf8(utf8), size, wrap ? box.w : 0.0f);
    float lineHeight = size * 1.15f;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Nothing is clipped: a block taller than its box runs over the bottom, both ends or the top,
    // depending on the alignment.
    float top = v == VAlign::Top      ? box.y
                : v == VAlign::Middle ? box.y + (box.h - blockHeight) * 0.5f
                                      : box.y + box.h - blockHeight;
    // The baseline sits so the ascent and descent centre in the line.
    float baselineOffset = (lineHeight + (at.ascent() - at.descent()) * k) * 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& line = lines[i];
        float w = at.lineWidth(line, size);
        float x = h == HAlign::Left     ? box.x
                  : h == HAlign::Center ? box.x + (box.w - w) * 0.5f
                                        : box.x + box.w - w;
        float baseline = top + lineHeight * static_cast<float>(i) + baselineOffset;
        // Whole pixels keep small text crisp.
        x = std::round(x);
        // Only the start of the line is rounded. The advances keep their fractions, so rounding
        // errors do not add up along the line.
        baseline = std::round(baseline);
        for (char32_t ch : line) {
            const Glyph& g = at.glyph(ch);
            // A glyph without width, as a space may be, draws nothing but still moves the pen.
            if (g.x1 > g.x0)
                quad({x + g.x0 * k, baseline + g.y0 * k, (g.x1 - g.x0) * k, (g.y1 - g.y0) * k},
                     color, atlasTexture_, g.u0, g.v0, g.u1, g.v1);
            x += g.advance * k;
        }
    }
}

// Segments follow one another without gaps, so the end of the last one is the start of the next.
// Six white vertices and then twelve glyph vertices give (0, 6) and (6, 12); a run without
// vertices adds no segment.
void Draw2D::flush() {
    // Only closes the run of quads on the current texture: the whole frame's
    // vertices go to the driver in one upload at end(), because a software
    // driver waits for pending draws when a buffer they read is replaced.
    const std::size_t start =
        segments_.empty() ? 0 : segments_.back().first + segments_.back().count;
    if (vertices_.size() > start) segments_.push_back({current_, start, vertices_.size() - start});
}

void Draw2D::end() {
    flush();
    if (!segments_.empty()) {
        glUseProgram(program_);
        glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        for (const Segment& seg : segments_) {
            glBindTexture(GL_TEXTURE_2D, seg.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(seg.first),
                         static_cast<GLsizei>(seg.count));
            DrawCounter::add();
        }
    }
    // Emptying both lists here means that a second end() without a begin() draws nothing.
    vertices_.clear();
    segments_.clear();
    glBindVertexArray(0);
}

} // namespace app
