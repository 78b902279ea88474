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

// Copies depth texel for texel from the picture of what stands still.
const char* kRestoreVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() {
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* kRestoreFragment = R"(#version 330 core
uniform sampler2D uStill;
void main() {
    gl_FragDepth = texelFetch(uStill, ivec2(gl_FragCoord.xy), 0).r;
}
)";

// A depth texture of the map's size with its framebuffer; 0s on failure.
// 16-bit depth: over the map's depth range (a few hundred metres at most) a
// step is a few millimetres, far under the bias, and at half the size of
// float depth the lookups, scattered over a map this large, miss the cache
// less (about 1 ms a frame in the Jungle at 1280 x 720 on a software
// rasteriser). 24-bit depth would be unpacked for every texel of every lookup.
// A map the shaders look shadows up in compares as it is sampled; the
// picture of what stands still is only read texel for texel.
void makeTarget(GLuint& texture, GLuint& fbo, bool comparing) {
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
    if (comparing) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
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
    restoreProgram_ = buildProgram("shadow restore", kRestoreVertex, kRestoreFragment);
    if (!restoreProgram_) return false;
    glUseProgram(restoreProgram_);
    glUniform1i(glGetUniformLocation(restoreProgram_, "uStill"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &restoreVao_);
    glGenBuffers(1, &restoreVbo_);
    glBindVertexArray(restoreVao_);
    glBindBuffer(GL_ARRAY_BUFFER, restoreVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    makeTarget(shown_[0].depth, shown_[0].fbo, true);
    makeTarget(shown_[1].depth, shown_[1].fbo, true);
    makeTarget(still_.depth, still_.fbo, false);
    if (!shown_[1].fbo || !still_.fbo) {
        if (shown_[0].fbo) glDeleteFramebuffers(1, &shown_[0].fbo);
        shown_[0].fbo = 0;
    }
    return shown_[0].fbo != 0;
}

ShadowMap::~ShadowMap() {
    for (Target* t :
         {static_cast<Target*>(&shown_[0]), static_cast<Target*>(&shown_[1]), &still_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->depth) glDeleteTextures(1, &t->depth);
    }
    if (restoreVao_) glDeleteVertexArrays(1, &restoreVao_);
    if (restoreVbo_) glDeleteBuffers(1, &restoreVbo_);
    for (GLuint p : {program_, restoreProgram_})
        if (p) glDeleteProgram(p);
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
    bind(still_.fbo, clear);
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
    if (whole) shown_[0].wholeStale = shown_[1].wholeStale = true;
    current_ = 1 - current_;
    moving_ = true;
    Shown& map = shown_[current_];
    saveTarget();
    glDisable(GL_SCISSOR_TEST);
    long area = 0;
    for (const Rect& r : map.stale)
        area += long(r.x1 - r.x0) * (r.y1 - r.y0);
    if (map.wholeStale || area > long(kMapSize) * kMapSize / 2) {
        // A copy of depth between equal textures: a plain memory copy on a
        // software rasteriser. It waits for what is being drawn, but the
        // whole map is copied only when what stands still was drawn anew.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, map.fbo);
        glBlitFramebuffer(0, 0, kMapSize, kMapSize, 0, 0, kMapSize, kMapSize, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    } else if (!map.stale.empty()) {
        restore(map.stale);
    }
    map.stale.clear();
    map.wholeStale = false;
    bind(map.fbo, false);
}

void ShadowMap::restore(const std::vector<Rect>& rects) {
    restoreCorners_.clear();
    auto ndc = [](int texel) { return float(texel) / float(kMapSize) * 2.0f - 1.0f; };
    for (const Rect& r : rects) {
        const float x0 = ndc(r.x0), y0 = ndc(r.y0), x1 = ndc(r.x1), y1 = ndc(r.y1);
        restoreCorners_.insert(restoreCorners_.end(),
                               {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shown_[current_].fbo);
    glViewport(0, 0, kMapSize, kMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glUseProgram(restoreProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, still_.depth);
    glBindVertexArray(restoreVao_);
    glBindBuffer(GL_ARRAY_BUFFER, restoreVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(restoreCorners_.size() * sizeof(float)),
                 restoreCorners_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(restoreCorners_.size() / 2));
    DrawCounter::add();
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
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
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
    for (int i = 0; i < 2; ++i)
        if (!moving_ || i == current_) shown_[i].stale.push_back(r);
}

void ShadowMap::end() {
    moving_ = false;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    if (savedScissor_) glEnable(GL_SCISSOR_TEST);
    saved_ = false;
}

} // namespace app
