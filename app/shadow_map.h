#pragma once
// The sun's shadow map: a depth picture of the casters seen from the sun,
// fitted (shadow_fit.h) round the near part of the camera's view.
//
// The map reaches half as far again as the fit on every side and stays put
// while the camera's fit lies inside it. What stands still is drawn once into
// a map of its own of the same place; each frame a shown map gets that
// picture back where moving casters were drawn into it, and this frame's
// moving casters are drawn over it. A software rasteriser then draws a few
// creatures' worth of texels a frame instead of the whole forest's.
//
// There are two shown maps, taken in turn, so a frame's map can be drawn
// while the last frame, which reads the other, is still being rasterised.

#include "app/shadow_fit.h"

#include <epoxy/gl.h>

#include <vector>

namespace app {

class ShadowMap {
  public:
    // The fit's resolution in texels a side, and how far from the camera
    // shadows show (metres). A software rasteriser pays for the texels of what
    // moves twice, drawing them and fetching them for every shadowed pixel;
    // 1536 over 48 m costs less but loses the rider's own shading in the shop.
    static constexpr int kSize = 2048;
    static constexpr float kDistance = 55.0f;
    // How much wider than the fit the map is, and so its texels a side.
    static constexpr float kCover = 1.5f;
    static constexpr int kMapSize = 3072;
    // Casters this far behind the fitted sphere (towards the sun) still cast.
    static constexpr float kReachBehind = 120.0f;

    bool init();
    ~ShadowMap();
    bool ready() const { return shown_[0].fbo != 0; }

    // Fits the map to the camera's view (its inverse view-projection, near
    // and far planes) and the sun's direction. True when the map had to move:
    // what stands still must then be drawn again.
    bool fit(const engine::Mat4& invViewProj, float nearPlane, float farPlane,
             const engine::Vec3& lightDir);
    const ShadowFit& current() const { return fit_; }

    // Texels of the map, from x0, y0 up to but not including x1, y1.
    struct Rect {
        int x0, y0, x1, y1;
        bool overlaps(const Rect& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };
    // The texels a sphere's depth may cover, a texel more each way; empty
    // (x1 <= x0) when it lies off the map.
    Rect rectOf(const engine::Vec3& centre, float radius) const;

    // Binds the map of what stands still as the target with the depth
    // program (instance attributes from location 3), cleared when asked.
    void beginStill(bool clear);
    // Clears the map of what stands still within `r` and keeps drawing to
    // it there only, till `drawEverywhere`; the shown map gets it back.
    void redrawStill(const Rect& r);
    void drawEverywhere();
    // Takes the other shown map, brings it back to the picture of what
    // stands still (all of it, or where that changed and where moving
    // casters were drawn into it) and binds it for this frame's moving
    // casters, each marked with `drawn`.
    void beginMoving(bool whole);
    // Marks texels that differ from the picture of what stands still: in the
    // shown maps after beginMoving, in all of them before.
    void drawn(const Rect& r);
    // Restores the window's target.
    void end();
    // The shown map of this frame.
    GLuint texture() const { return shown_[current_].depth; }

  private:
    struct Target {
        GLuint fbo = 0, depth = 0;
    };
    struct Shown : Target {
        std::vector<Rect> stale; // texels that differ from the picture of what stands still
        bool wholeStale = true;
    };
    void saveTarget(); // the window's target, viewport and scissor, once per frame
    void bind(GLuint fbo, bool clear);
    // Copies the picture of what stands still into the current shown map
    // over `rects`, as a draw (a copy through memory would wait for the
    // frame still being rasterised).
    void restore(const std::vector<Rect>& rects);

    Shown shown_[2];
    int current_ = 0;
    bool moving_ = false; // between beginMoving and end
    Target still_;
    GLuint program_ = 0, restoreProgram_ = 0, restoreVao_ = 0, restoreVbo_ = 0;
    GLint uLightViewProj_ = -1;
    std::vector<float> restoreCorners_;
    GLint savedFbo_ = 0;
    GLint savedViewport_[4] = {0, 0, 0, 0};
    GLboolean savedScissor_ = GL_FALSE;
    bool saved_ = false;
    ShadowFit fit_;
    bool placed_ = false;
};

} // namespace app
