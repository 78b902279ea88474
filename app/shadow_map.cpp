#include "app/shadow_map.h"

#include "app/gl_util.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Depth only: the fragment stage writes nothing but the depth it is given.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (aModel * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A depth texture of the map's size with its framebuffer; 0s on failure.
// 16-bit depth: over the map's depth range (a few hundred metres at most) a
// step is a few millimetres, far under the bias, and at half the size of
// float depth the lookups, scattered over a map this large, miss the cache
// less (about 1 ms a frame in the Jungle at 1280 x 720 on a software
// rasteriser). 24-bit depth would be unpacked for every texel of every lookup.
void makeTarget(GLuint& texture, GLuint& fbo) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMap::kMapSize, ShadowMap::kMapSize,
                 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering of a comparing sampler gives 2 x 2 percentage-closer
    // filtering for the price of one fetch.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped to the edge, not to a border: a lookup off the map lies outside
    // the window that shows, where the shaders take full sunlight without
    // it, and a software sampler spends about a tenth less on every lookup
    // without the border's test of each texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
    }
}

} // namespace

bool ShadowMap::init() {
    program_ = buildProgram("shadow depth", kDepthVertex, kDepthFragment);
    if (!program_) return false;
    uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
    makeTarget(depth_, fbo_);
    makeTarget(still_, stillFbo_);
    if (!stillFbo_ && fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    return fbo_ != 0;
}

ShadowMap::~ShadowMap() {
    for (GLuint f : {fbo_, stillFbo_})
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint t : {depth_, still_})
        if (t) glDeleteTextures(1, &t);
    if (program_) glDeleteProgram(program_);
}

bool ShadowMap::fit(const engine::Mat4& invViewProj, float nearPlane, float farPlane,
                    const engine::Vec3& lightDir) {
    // The view's corners at the near plane and at the shadow distance: along
    // each edge of the frustum, depth grows linearly from near to far.
    const float t =
        std::clamp((kDistance - nearPlane) / std::max(farPlane - nearPlane, 0.001f), 0.0f, 1.0f);
    engine::Vec3 corners[8];
    int k = 0;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            engine::Vec4 n = invViewProj * engine::Vec4(x, y, -1.0f, 1.0f);
            engine::Vec4 f = invViewProj * engine::Vec4(x, y, 1.0f, 1.0f);
            const engine::Vec3 a = engine::Vec3(n) / n.w, b = engine::Vec3(f) / f.w;
            corners[k++] = a;
            corners[k++] = a + (b - a) * t;
        }
    const ShadowFit need = fitShadow(corners, lightDir, kSize, kReachBehind);
    if (placed_ && holdsShadow(fit_, need)) return false;
    fit_ = widenShadow(need, kCover, kMapSize, kReachBehind);
    placed_ = true;
    return true;
}

void ShadowMap::saveTarget() {
    if (saved_) return;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFbo_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    savedScissor_ = glIsEnabled(GL_SCISSOR_TEST);
    saved_ = true;
}

void ShadowMap::bind(GLuint fbo, bool clear) {
    saveTarget();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kMapSize, kMapSize);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Back faces cast: the lit front faces then sit a whole body's depth in
    // front of what they compare against, and a flat ground plane casts nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // Slope-scaled bias for the rest: steep faces get more.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, &fit_.lightViewProj[0][0]);
}

void ShadowMap::beginStill(bool clear) {
    bind(stillFbo_, clear);
}

void ShadowMap::redrawStill(const Rect& r) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawn(r);
}

void ShadowMap::drawEverywhere() {
    glDisable(GL_SCISSOR_TEST);
}

void ShadowMap::beginMoving(bool whole) {
    // A copy of depth between equal textures: a plain memory copy on a
    // software rasteriser, done before this frame draws into the map.
    saveTarget();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    long area = 0;
    for (const Rect& r : drawn_)
        area += long(r.x1 - r.x0) * (r.y1 - r.y0);
    if (whole || area > long(kMapSize) * kMapSize / 2) {
        glBlitFramebuffer(0, 0, kMapSize, kMapSize, 0, 0, kMapSize, kMapSize, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    } else {
        for (const Rect& r : drawn_)
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
    }
    drawn_.clear();
    bind(fbo_, false);
}

ShadowMap::Rect ShadowMap::rectOf(const engine::Vec3& centre, float radius) const {
    const engine::Vec4 p = fit_.lightViewProj * engine::Vec4(centre, 1.0f);
    const float half = radius / fit_.texelMetres + 1.0f;
    auto edge = [&](float ndc, float offset) {
        const float t = (ndc * 0.5f + 0.5f) * float(kMapSize) + offset;
        return int(std::clamp(std::floor(t), 0.0f, float(kMapSize)));
    };
    return {edge(p.x, -half), edge(p.y, -half), edge(p.x, half + 1.0f), edge(p.y, half + 1.0f)};
}

void ShadowMap::drawn(const Rect& r) {
    if (r.x1 > r.x0 && r.y1 > r.y0) drawn_.push_back(r);
}

void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    if (savedScissor_) glEnable(GL_SCISSOR_TEST);
    saved_ = false;
}

} // namespace app
