#include "app/skinned_renderer.h"

#include "app/gl_util.h"

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace app {

namespace {

// Each object's run of the palette texture: its eight tint colours, then
// three texels a bone (the rows of the bone's 3 x 4 matrix).
constexpr int kTintTexels = engine::Mesh::kTintSlots;

const char* kSkinCommon = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in uvec4 aBones;
layout(location = 8) in vec4 aWeights;
layout(location = 9) in float aTint;
layout(location = 10) in float aBase;
uniform samplerBuffer uPalette;
mat4 bone(int base, uint i) {
    int t = base + 8 + int(i) * 3;
    vec4 r0 = texelFetch(uPalette, t), r1 = texelFetch(uPalette, t + 1),
         r2 = texelFetch(uPalette, t + 2);
    return mat4(vec4(r0.x, r1.x, r2.x, 0.0), vec4(r0.y, r1.y, r2.y, 0.0),
                vec4(r0.z, r1.z, r2.z, 0.0), vec4(r0.w, r1.w, r2.w, 1.0));
}
mat4 skinMatrix(int base) {
    return bone(base, aBones.x) * aWeights.x + bone(base, aBones.y) * aWeights.y +
           bone(base, aBones.z) * aWeights.z + bone(base, aBones.w) * aWeights.w;
}
)";

// Lit per vertex like the rigid meshes, with a touch of sheen so coats and
// silks read as rounded surfaces rather than flat colour.
const char* kSkinLitMain = R"(
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uShadow;
uniform float uNormalOffset;
out vec3 vSun;
out vec3 vShadow;
out vec4 vColor;
out vec3 vSheen;
out vec2 vUv;
out float vPattern;
out float vFog;
void main() {
    int base = int(aBase + 0.5);
    mat4 skin = skinMatrix(base);
    vec4 w = aModel * (skin * vec4(aPos, 1.0));
    vec3 n = normalize(mat3(aModel) * (mat3(skin) * aNormal));
    float d = dot(n, -uLightDir);
    float wrap = max(d, 0.0) * 0.8 + 0.2 * (d * 0.5 + 0.5);
    vSun = uLightColor * wrap;
    vShadow = (uShadow * vec4(w.xyz + n * uNormalOffset, 1.0)).xyz;
    vec3 h = normalize(normalize(uEye - w.xyz) - uLightDir);
    vSheen = uLightColor * (pow(max(dot(n, h), 0.0), 20.0) * 0.22 * step(0.0, d));
    int slot = int(aTint + 0.5);
    vColor = texelFetch(uPalette, base + slot);
    vPattern = slot == 0 ? 1.0 : 0.0;
    vUv = aUv;
    vFog = (uView * w).z;
    gl_Position = uViewProj * w;
}
)";

const char* kSkinLitFragment = R"(#version 330 core
in vec3 vSun;
in vec3 vShadow;
in vec4 vColor;
in vec3 vSheen;
in vec2 vUv;
in float vPattern;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel; // 0 when there are no shadows
out vec4 fragColor;
float sunlight() {
    vec2 e = abs(vShadow.xy - 0.5) * 2.0;
    if (uShadowTexel == 0.0 || max(e.x, e.y) >= 1.0) return 1.0;
    float s = textureLod(uShadowMap, vShadow, 0.0);
    return mix(s, 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
}
void main() {
    vec3 pattern = mix(vec3(1.0), texture(uTexture, vUv).rgb, vPattern);
    float sun = sunlight();
    vec3 c = vColor.rgb * pattern * (uAmbient + vSun * sun) + vSheen * sun;
    float f = clamp((vFog - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, f), vColor.a);
}
)";

const char* kSkinDepthMain = R"(
uniform mat4 uViewProj;
void main() {
    mat4 skin = skinMatrix(int(aBase + 0.5));
    gl_Position = uViewProj * (aModel * (skin * vec4(aPos, 1.0)));
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

struct Frustum {
    engine::Vec4 planes[6];
    explicit Frustum(const engine::Mat4& m) {
        const engine::Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes)
            p /= glm::length(engine::Vec3(p));
    }
    bool visible(const engine::Vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(engine::Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

#pragma pack(push, 1)
struct Vertex {
    float pos[3], normal[3], uv[2], weights[4];
    std::uint8_t bones[4];
    float tint;
};
#pragma pack(pop)

} // namespace

bool SkinnedRenderer::init() {
    const std::string head = "#version 330 core\n";
    const std::string lit = head + kSkinCommon + kSkinLitMain;
    const std::string depth = head + kSkinCommon + kSkinDepthMain;
    litProgram_ = buildProgram("skinned", lit.c_str(), kSkinLitFragment);
    depthProgram_ = buildProgram("skinned depth", depth.c_str(), kDepthFragment);
    if (!litProgram_ || !depthProgram_) return false;
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &paletteBuffer_);
    glGenTextures(1, &paletteTexture_);
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, false, false);
    return true;
}

SkinnedRenderer::~SkinnedRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (GLuint p : {litProgram_, depthProgram_})
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {instanceVbo_, paletteBuffer_};
    glDeleteBuffers(2, buffers);
    GLuint tex[] = {paletteTexture_, white_};
    glDeleteTextures(2, tex);
}

SkinnedRenderer::GpuMesh* SkinnedRenderer::gpuMesh(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->indices().empty()) return nullptr;
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.stamp == mesh->changeStamp()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.mesh = mesh;
    g.stamp = mesh->changeStamp();
    g.bones = 1;
    const auto& pos = mesh->positions();
    const auto& nor = mesh->normals();
    const auto& uv = mesh->uvs();
    const auto& skin = mesh->skin();
    const auto& tints = mesh->tints();
    std::vector<Vertex> data(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        Vertex& v = data[i];
        const engine::Vec3 n = i < nor.size() ? nor[i] : engine::Vec3(0, 1, 0);
        const engine::Vec2 t = i < uv.size() ? uv[i] : engine::Vec2(0);
        const engine::SkinWeights s = i < skin.size() ? skin[i] : engine::SkinWeights{};
        std::memcpy(v.pos, &pos[i][0], sizeof v.pos);
        std::memcpy(v.normal, &n[0], sizeof v.normal);
        std::memcpy(v.uv, &t[0], sizeof v.uv);
        std::memcpy(v.weights, &s.weights[0], sizeof v.weights);
        std::memcpy(v.bones, s.bones.data(), sizeof v.bones);
        v.tint = i < tints.size() ? float(tints[i]) : 0.0f;
        for (int k = 0; k < 4; ++k)
            if (s.weights[k] > 0.0f)
                g.bones = std::max<std::size_t>(g.bones, s.bones[std::size_t(k)] + 1u);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(Vertex)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(7);
    glVertexAttribIPointer(7, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(Vertex, bones)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, weights)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tint)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(mesh->indices().size() * sizeof(std::uint32_t)), mesh->indices().data(),
                 GL_STATIC_DRAW);
    g.indexCount = GLsizei(mesh->indices().size());
    glBindVertexArray(0);
    return &g;
}

void SkinnedRenderer::setInstanceAttributes(std::size_t first) {
    const std::size_t base = first * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * std::size_t(i)));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, base)));
    glVertexAttribDivisor(10, 1);
}

bool SkinnedRenderer::prepare(const engine::Mat4& viewProj, const engine::Vec3& eye,
                              bool seeThrough) {
    if (!engine::Engine::currentOrNull()) return false;
    auto renderers = engine::Engine::current().findObjectsOfType<engine::SkinnedMeshRenderer>();
    if (renderers.empty()) return false;
    const Frustum frustum(viewProj);
    for (auto& [key, g] : groups_)
        g.instances.clear();
    texels_.clear();
    for (engine::SkinnedMeshRenderer* r : renderers) {
        if (!r->enabled() || !r->skinnedMesh()) continue;
        const auto material = r->sharedMaterial();
        const float alpha = material ? material->color().a : 1.0f;
        if ((alpha < 0.999f) != seeThrough || alpha <= 0.0f) continue;
        const engine::Mat4& model = r->transform().localToWorld();
        const engine::Mesh& full = *r->skinnedMesh();
        const engine::Bounds b = full.bounds();
        const float scale =
            std::max({glm::length(engine::Vec3(model[0])), glm::length(engine::Vec3(model[1])),
                      glm::length(engine::Vec3(model[2]))});
        const engine::Vec3 c = engine::Vec3(model * engine::Vec4(b.center(), 1.0f));
        const float radius = (glm::length(b.size()) * 0.5f + r->boundsMargin) * scale;
        if (!frustum.visible(c, radius)) continue;
        const float distance = glm::distance(c, eye) / std::max(scale, 1e-3f);
        const std::shared_ptr<engine::Mesh>& mesh = r->meshAt(distance);
        GpuMesh* gm = gpuMesh(mesh);
        if (!gm) continue;
        std::shared_ptr<const engine::Texture> texture;
        engine::Color tint = engine::Color::white();
        if (const auto m = r->sharedMaterial()) {
            texture = m->mainTexture();
            tint = m->color();
        }
        const float base = float(texels_.size());
        for (const engine::Color& t : r->tints)
            texels_.emplace_back(t.r * tint.r, t.g * tint.g, t.b * tint.b, tint.a);
        const auto& palette = r->palette();
        // Vertices that name bones past a short palette read identity.
        const std::size_t bones =
            std::min(std::max(palette.size(), gm->bones), engine::SkinnedMeshRenderer::kMaxBones);
        for (std::size_t i = 0; i < bones; ++i) {
            const engine::Mat4 m = i < palette.size() ? palette[i] : engine::Mat4(1.0f);
            for (int row = 0; row < 3; ++row)
                texels_.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
        }
        Group& g = groups_[{mesh->id(), texture.get()}];
        if (g.instances.empty()) {
            g.mesh = gm;
            g.texture = texture;
            g.nearest = 1e30f;
        }
        InstanceData d{};
        d.model = model;
        d.base = base;
        g.instances.push_back(d);
        g.nearest = std::min(g.nearest, glm::distance(c, eye));
    }
    order_.clear();
    for (auto& [key, g] : groups_)
        if (!g.instances.empty()) order_.push_back(&g);
    if (order_.empty()) return false;
    std::sort(order_.begin(), order_.end(),
              [](const Group* a, const Group* b) { return a->nearest < b->nearest; });
    instanceData_.clear();
    for (Group* g : order_) {
        g->first = instanceData_.size();
        instanceData_.insert(instanceData_.end(), g->instances.begin(), g->instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(InstanceData)),
                 instanceData_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, paletteBuffer_);
    glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(texels_.size() * sizeof(engine::Vec4)),
                 texels_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTexture_);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, paletteBuffer_);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return true;
}

void SkinnedRenderer::drawGroups(const TextureLookup* texture) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTexture_);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CW);
    for (const Group* g : order_) {
        if (texture) {
            const GLuint t = g->texture ? (*texture)(g->texture) : white_;
            glBindTexture(GL_TEXTURE_2D, t ? t : white_);
        }
        glBindVertexArray(g->mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttributes(g->first);
        glDrawElementsInstanced(GL_TRIANGLES, g->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g->instances.size()));
        DrawCounter::add();
    }
    glBindVertexArray(0);
}

void SkinnedRenderer::draw(const Lighting& l, const TextureLookup& texture) {
    if (!prepare(l.viewProj, l.eye, l.seeThrough)) return;
    glUseProgram(litProgram_);
    auto loc = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
    glUniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, &l.viewProj[0][0]);
    glUniformMatrix4fv(loc("uView"), 1, GL_FALSE, &l.view[0][0]);
    glUniform3f(loc("uEye"), l.eye.x, l.eye.y, l.eye.z);
    glUniform3f(loc("uLightDir"), l.lightDir.x, l.lightDir.y, l.lightDir.z);
    glUniform3f(loc("uLightColor"), l.lightColor.x, l.lightColor.y, l.lightColor.z);
    glUniform3f(loc("uAmbient"), l.ambient.x, l.ambient.y, l.ambient.z);
    glUniform3f(loc("uFogColor"), l.fogColor.x, l.fogColor.y, l.fogColor.z);
    glUniform2f(loc("uFog"), l.fog.x, l.fog.y);
    glUniform1i(loc("uTexture"), 0);
    glUniform1i(loc("uShadowMap"), 1);
    glUniform1i(loc("uPalette"), 2);
    glUniformMatrix4fv(loc("uShadow"), 1, GL_FALSE, &l.shadow[0][0]);
    glUniform1f(loc("uNormalOffset"), l.shadowMap ? l.normalOffset : 0.0f);
    glUniform1f(loc("uShadowTexel"), l.shadowMap ? l.shadowTexel : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, l.shadowMap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (l.seeThrough) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    drawGroups(&texture);
    glDepthMask(GL_TRUE);
}

void SkinnedRenderer::drawDepth(const engine::Mat4& viewProj, const engine::Vec3& eye) {
    if (!prepare(viewProj, eye, false)) return;
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uViewProj"), 1, GL_FALSE,
                       &viewProj[0][0]);
    glUniform1i(glGetUniformLocation(depthProgram_, "uPalette"), 2);
    drawGroups(nullptr);
}

void SkinnedRenderer::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else
            ++it;
    }
    for (auto it = groups_.begin(); it != groups_.end();)
        it = it->second.instances.empty() ? groups_.erase(it) : std::next(it);
}

} // namespace app
