#pragma once
// Draws the user interface over the scene: every canvas's images (procedural
// sprites at the size they are drawn, with their fills) and texts, then the
// immediate GUI's records.

#include "app/draw2d.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace engine {
class Gui;
class Image;
class Text;
} // namespace engine

namespace app {

class UiRenderer {
  public:
    explicit UiRenderer(Draw2D& draw) : draw_(draw) {}
    ~UiRenderer();
    void render(int width, int height, const engine::Gui* gui);

  private:
    GLuint sprite(const std::string& name, float width, float height);
    void drawImage(const engine::Image& image, const Rect2& r);
    void drawText(const engine::Text& text, const Rect2& r, float scale);

    Draw2D& draw_;
    struct Cached {
        GLuint texture = 0;
        std::int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int>;
    std::map<Key, Cached> sprites_;
    std::int64_t frame_ = 0;
    int generatedThisFrame_ = 0;
    int height_ = 1;
};

} // namespace app
