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

} // namespace

bool ShadowMap::init() {
    program_ = buildProgram("shadow depth", kDepthVertex, kDepthFragment);
    if (!program_) return false;
    uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparing sampler gives 2 x 2 percentage-closer
    // filtering for the price of one fetch.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // off the map: nothing casts
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    return ok;
}

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (program_) glDeleteProgram(program_);
}

void ShadowMap::fit(const engine::Mat4& invViewProj, float nearPlane, float farPlane,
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
    fit_ = fitShadow(corners, lightDir, kSize, kReachBehind);
}

void ShadowMap::begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFbo_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    savedScissor_ = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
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

void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    if (savedScissor_) glEnable(GL_SCISSOR_TEST);
}

} // namespace app
