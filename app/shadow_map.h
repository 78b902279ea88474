#pragma once
// The sun's shadow map: a depth picture of the casters seen from the sun,
// fitted (shadow_fit.h) round the near part of the camera's view.

#include "app/shadow_fit.h"

#include <epoxy/gl.h>

namespace app {

class ShadowMap {
  public:
    // Resolution in texels a side, and how far from the camera shadows show
    // (metres). A software rasteriser pays for the map's texels twice, drawing
    // them and fetching them for every shadowed pixel; 1536 over 48 m costs
    // about a third less but loses the rider's own shading in the shop.
    static constexpr int kSize = 2048;
    static constexpr float kDistance = 55.0f;
    // Casters this far behind the fitted sphere (towards the sun) still cast.
    static constexpr float kReachBehind = 120.0f;

    bool init();
    ~ShadowMap();
    bool ready() const { return fbo_ != 0; }

    // Fits the map to the camera's view (its inverse view-projection, near
    // and far planes) and the sun's direction.
    void fit(const engine::Mat4& invViewProj, float nearPlane, float farPlane,
             const engine::Vec3& lightDir);
    const ShadowFit& current() const { return fit_; }

    // Binds the map as the target with the depth program, instance
    // attributes from location 3; end() restores the window's target.
    void begin();
    void end();
    GLuint texture() const { return depth_; }
    GLint modelViewProjLocation() const { return uLightViewProj_; }

  private:
    GLuint fbo_ = 0, depth_ = 0, program_ = 0;
    GLint uLightViewProj_ = -1;
    GLint savedFbo_ = 0;
    GLint savedViewport_[4] = {0, 0, 0, 0};
    GLboolean savedScissor_ = GL_FALSE;
    ShadowFit fit_;
};

} // namespace app
