/*
 * Draws skinned meshes as instances whose tints and bone matrices the vertex shader reads from one
 * buffer texture. beginFrame collects the live renderers, then each draw or drawDepth runs
 * prepare, which culls, picks levels of detail, fills the palette, groups objects by mesh and
 * texture and uploads the result, and drawGroups issues the calls. Every view reuses groups_,
 * order_, texels_ and instanceData_, so one view must be drawn before the next is prepared.
 * gpuMesh keeps uploaded meshes by id until collectGarbage finds their owners gone.
 */
#include "app/skinned_renderer.h"

#include "app/frame_stats.h"
#include "app/gl_util.h"
#include "app/lit_program.h"
#include "app/view_cull.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace app {

namespace {

// Each object's run of the palette texture: its eight tint colours, then
// three texels a bone (the rows of the bone's 3 x 4 matrix).
constexpr int kTintTexels = engine::Mesh::kTintSlots;

// Inputs and skinning shared by the lit and depth programs. The locations must match those set in
// gpuMesh and setInstanceAttributes, and the 8 skipped in bone() must match the tint texels
// prepare writes first. For an object at base 100, bone 2 starts at texel 100 + 8 + 6 = 114. The
// three fetched texels are matrix rows, so they are turned into columns here.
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

// Lit per vertex like the rigid meshes (lit_program.cpp), with a touch of
// sheen so coats and silks read as rounded surfaces rather than flat colour.
const char* kSkinLitMain = R"(
uniform vec3 uEye;
out vec4 vColor;
out vec3 vSheen;
out vec2 vUv;
out float vPattern;
void main() {
    int base = int(aBase + 0.5);
    mat4 skin = skinMatrix(base);
    vec4 w = aModel * (skin * vec4(aPos, 1.0));
    vec3 n = normalize(mat3(aModel) * (mat3(skin) * aNormal));
    passLight(w, n, 1.0);
    vec3 h = normalize(normalize(uEye - w.xyz) - uLightDir);
    vSheen = uLightColor * (pow(max(dot(n, h), 0.0), 20.0) * 0.22 * step(0.0, dot(n, -uLightDir)));
    int slot = int(aTint + 0.5);
    vColor = texelFetch(uPalette, base + slot);
    vPattern = slot == 0 ? 1.0 : 0.0;
    vUv = aUv;
}
)";

// The texture colours only vertices of tint slot 0, where vPattern is 1; for other slots the mix
// yields white and the tint shows plain. Sunlight scales both the direct light and the sheen, so
// neither shows in shadow, while the ambient part stays.
const char* kSkinLitFragment = R"(
in vec4 vColor;
in vec3 vSheen;
in vec2 vUv;
in float vPattern;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec3 pattern = mix(vec3(1.0), texture(uTexture, vUv).rgb, vPattern);
    float sun = sunlight();
    vec3 c = vColor.rgb * pattern * (uAmbient + vSun * sun) + vSheen * sun;
    fragColor = vec4(fogged(c), vColor.a);
}
)";

// Computes the world position just as the lit shader does, so a shadow follows the same pose as
// the body that casts it.
const char* kSkinDepthMain = R"(
uniform mat4 uViewProj;
void main() {
    mat4 skin = skinMatrix(int(aBase + 0.5));
    gl_Position = uViewProj * (aModel * (skin * vec4(aPos, 1.0)));
}
)";

// Empty because the depth pass needs only the depth value, which the rasteriser writes by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

#pragma pack(push, 1)
// One vertex as it lies in the buffer: twelve floats, four bone bytes and the tint slot, 48 + 4 +
// 4 = 56 bytes when packed. gpuMesh takes its attribute offsets from this struct, so a new field
// needs no change to the others.
struct Vertex {
    float pos[3], normal[3], uv[2], weights[4];
    std::uint8_t bones[4];
    float tint;
};
#pragma pack(pop)

} // namespace

// Needs a current GL context, and must succeed before anything is drawn. It stops at the first
// program that fails to build; the members still at zero are harmless to the destructor.
bool SkinnedRenderer::init() {
    const std::string lit = std::string(kSkinCommon) + kSkinLitMain;
    for (int shadowed = 0; shadowed < 2; ++shadowed) {
        litPrograms_[shadowed] =
            buildLitProgram("skinned", lit.c_str(), kSkinLitFragment, shadowed != 0);
        if (!litPrograms_[shadowed]) return false;
        // Uniform locations belong to one linked program, so each variant keeps its own set.
        litUniforms_[shadowed].find(litPrograms_[shadowed]);
    }
    // GLSL wants the version line first, so it goes ahead of the shared source here.
    const std::string depth = std::string("#version 330 core\n") + kSkinCommon + kSkinDepthMain;
    depthProgram_ = buildProgram("skinned depth", depth.c_str(), kDepthFragment);
    if (!depthProgram_) return false;
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &paletteBuffer_);
    glGenTextures(1, &paletteTexture_);
    // A single white texel stands in where an object has no texture: multiplying by it leaves the
    // tint unchanged.
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, false, false);
    return true;
}

// The GL context must still be current here. GL ignores the name 0 in these delete calls, so a
// renderer whose init failed or never ran can be destroyed too.
SkinnedRenderer::~SkinnedRenderer() {
    for (auto& [id, m] : meshes_)
        deleteMeshBuffers(m.vao, m.vbo, m.ibo);
    for (GLuint p : {litPrograms_[0], litPrograms_[1], depthProgram_})
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {instanceVbo_, paletteBuffer_};
    glDeleteBuffers(2, buffers);
    GLuint tex[] = {paletteTexture_, white_};
    glDeleteTextures(2, tex);
}

// Returns the GPU copy of a mesh, uploading it when it is first seen or its change stamp differs,
// and null for a missing or empty mesh. The pointer may be kept in a Group, because an
// unordered_map does not move its elements when it grows; only erasing the entry in collectGarbage
// ends it.
SkinnedRenderer::GpuMesh* SkinnedRenderer::gpuMesh(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->indices().empty()) return nullptr;
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.stamp == mesh->changeStamp()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Held weakly, so the GPU copy does not keep the mesh alive and collectGarbage can tell when
    // it has gone.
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
        // Positions set the vertex count; the other arrays may be shorter. A missing normal points
        // up, a missing uv is zero and a missing tint is slot 0.
        const engine::Vec3 n = i < nor.size() ? nor[i] : engine::Vec3(0, 1, 0);
        const engine::Vec2 t = i < uv.size() ? uv[i] : engine::Vec2(0);
        const engine::SkinWeights s = i < skin.size() ? skin[i] : engine::SkinWeights{};
        std::memcpy(v.pos, &pos[i][0], sizeof v.pos);
        std::memcpy(v.normal, &n[0], sizeof v.normal);
        std::memcpy(v.uv, &t[0], sizeof v.uv);
        std::memcpy(v.weights, &s.weights[0], sizeof v.weights);
        std::memcpy(v.bones, s.bones.data(), sizeof v.bones);
        v.tint = i < tints.size() ? float(tints[i]) : 0.0f;
        // Only bones with weight count. Bones 3 and 7 weighted 0.6 and 0.4 raise g.bones to 8, and
        // prepare then writes at least that many matrices, within kMaxBones.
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
    // The integer form of the call is required: the shader declares uvec4, and the plain one would
    // hand it floats.
    glVertexAttribIPointer(7, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(Vertex, bones)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, weights)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tint)));
    // The vertex array records the index buffer binding, so this must happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(mesh->indices().size() * sizeof(std::uint32_t)), mesh->indices().data(),
                 GL_STATIC_DRAW);
    g.indexCount = GLsizei(mesh->indices().size());
    glBindVertexArray(0);
    return &g;
}

// Points the per-instance inputs at the run starting at instance `first`, as the draw call itself
// takes no starting instance. The mesh's vertex array and instanceVbo_ must both be bound. With
// 80-byte instances, first = 3 puts the matrix columns at bytes 240, 256, 272 and 288 and the base
// at 304.
void SkinnedRenderer::setInstanceAttributes(std::size_t first) {
    const std::size_t base = first * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * std::size_t(i)));
        // A divisor of 1 steps the value once per object instead of once per vertex.
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, base)));
    glVertexAttribDivisor(10, 1);
}

// Returns false when the view has nothing to draw, in which case the callers must not go on to
// drawGroups. A shadowTexel of 0 marks a lit view.
bool SkinnedRenderer::prepare(const engine::Mat4& viewProj, const engine::Vec3& eye,
                              bool seeThrough, float shadowTexel) {
    const bool forShadow = shadowTexel > 0.0f;
    // Cleared before the early return, so a frame without renderers leaves no old spheres. Lit
    // views leave the list alone, which keeps it describing the last depth pass.
    if (forShadow) drawnSpheres_.clear();
    if (renderers_.empty()) return false;
    const auto& renderers = renderers_;
    std::optional<GameWork::Scope> work(std::in_place);
    const Frustum frustum(viewProj);
    // Groups are emptied rather than erased, so their vectors keep their capacity from view to
    // view.
    for (auto& [key, g] : groups_)
        g.instances.clear();
    texels_.clear();
    for (engine::SkinnedMeshRenderer* r : renderers) {
        if (!r->skinnedMesh()) continue;
        const auto material = r->sharedMaterial();
        const float alpha = material ? material->color().a : 1.0f;
        // Each object belongs to one pass: alpha 0.5 is drawn only when seeThrough is set, 1.0
        // only when it is not, and 0 in neither. Without a material it counts as opaque.
        if ((alpha < 0.999f) != seeThrough || alpha <= 0.0f) continue;
        const engine::Mat4& model = r->transform().localToWorld();
        const engine::Mesh& full = *r->skinnedMesh();
        const engine::Bounds b = full.bounds();
        const float scale = largestScale(model);
        const engine::Vec3 c = engine::Vec3(model * engine::Vec4(b.center(), 1.0f));
        // Half the diagonal of the bounds plus the margin, grown by the largest scale so the
        // sphere holds under uneven scaling. A size of (2, 2, 1) with margin 0.5 and scale 2 gives
        // (1.5 + 0.5) * 2 = 4.
        const float radius = (glm::length(b.size()) * 0.5f + r->boundsMargin) * scale;
        if (!frustum.visible(c, radius)) continue;
        // Levels are chosen in the mesh's own scale: an object scaled by 2 and seen at 20 uses the
        // level for 10. The floor avoids dividing by zero.
        const float distance =
            (glm::distance(c, eye) * lodPerMetre_ + lodBase_) / std::max(scale, 1e-3f);
        // A shadow needs no more than the level seen at that distance, nor
        // detail finer than the map's texels.
        const std::shared_ptr<engine::Mesh>& mesh =
            r->meshAt(distance, shadowTexel * kShadowDeparture / std::max(scale, 1e-3f));
        GpuMesh* gm = gpuMesh(mesh);
        if (!gm) continue;
        if (forShadow) drawnSpheres_.emplace_back(c, radius);
        std::shared_ptr<const engine::Texture> texture;
        engine::Color tint = engine::Color::white();
        if (const auto m = r->sharedMaterial()) {
            texture = m->mainTexture();
            tint = m->color();
        }
        // A float holds whole numbers exactly up to 16,777,216; the shader adds 0.5 before
        // truncating to get the index back.
        const float base = float(texels_.size());
        // The material's colour multiplies each tint, but alpha comes from the material alone, the
        // same value that chose the pass above.
        for (const engine::Color& t : r->tints)
            texels_.emplace_back(t.r * tint.r, t.g * tint.g, t.b * tint.b, tint.a);
        const auto& palette = r->palette();
        // Vertices that name bones past a short palette read identity.
        const std::size_t bones =
            std::min(std::max(palette.size(), gm->bones), engine::SkinnedMeshRenderer::kMaxBones);
        // With 20 palette matrices and a mesh that names bone 24, 25 are written and the last five
        // are identity. The fourth row of a bone matrix is always 0 0 0 1, so it is not stored.
        for (std::size_t i = 0; i < bones; ++i) {
            const engine::Mat4 m = i < palette.size() ? palette[i] : engine::Mat4(1.0f);
            for (int row = 0; row < 3; ++row)
                texels_.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
        }
        // Tints are not in the key, so differently coloured objects share a draw. The group's
        // shared pointer keeps the texture alive, so its address cannot come to mean another
        // texture while the key exists.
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
    // Pointers into a std::map stay valid when other entries are added, so order_ can hold them.
    for (auto& [key, g] : groups_)
        if (!g.instances.empty()) order_.push_back(&g);
    if (order_.empty()) return false;
    // Nearest first, so the depth test can reject hidden fragments of opaque objects before they
    // are shaded.
    std::sort(order_.begin(), order_.end(),
              [](const Group* a, const Group* b) { return a->nearest < b->nearest; });
    instanceData_.clear();
    for (Group* g : order_) {
        // Groups of 3, 1 and 2 instances start at 0, 3 and 4 in the shared buffer.
        g->first = instanceData_.size();
        instanceData_.insert(instanceData_.end(), g->instances.begin(), g->instances.end());
    }
    // Ends the measured scope before the GL uploads begin.
    work.reset();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(InstanceData)),
                 instanceData_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, paletteBuffer_);
    glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(texels_.size() * sizeof(engine::Vec4)),
                 texels_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTexture_);
    // One RGBA32F texel is one Vec4, so an index into texels_ is also the texel index the shader
    // fetches.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, paletteBuffer_);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return true;
}

// Turns real distance into the distance at which a view of kLodFocalPixels focal length would show
// the same pixels per metre. For a 60 degree field of view and 1080 pixels, focal is 540 /
// tan(30°), about 935, and distances are scaled by kLodFocalPixels / 935.
void SkinnedRenderer::setDetailView(const engine::Camera& camera, float viewportHeight) {
    const float h = std::max(viewportHeight, 1.0f);
    if (camera.orthographic) {
        // Every distance shows the same pixels to the metre.
        lodPerMetre_ = 0.0f;
        lodBase_ = engine::SkinnedMeshRenderer::kLodFocalPixels * 2.0f *
                   std::max(camera.orthographicSize, 1e-3f) / h;
    } else {
        const float focal = h * 0.5f / std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
        lodPerMetre_ = engine::SkinnedMeshRenderer::kLodFocalPixels / focal;
        lodBase_ = 0.0f;
    }
}

// The list holds raw pointers, so it must be rebuilt each frame before drawing, once destroyed
// objects have gone.
void SkinnedRenderer::beginFrame() {
    renderers_.clear();
    engine::SkinnedMeshRenderer::forEachLive([this](engine::SkinnedMeshRenderer* r) {
        if (r->isActiveAndEnabled()) renderers_.push_back(r);
    });
}

// Expects the caller's program in use with uPalette set to unit 2. A null lookup means a depth
// pass, which needs no colour texture.
void SkinnedRenderer::drawGroups(const TextureLookup* texture) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTexture_);
    glActiveTexture(GL_TEXTURE0);
    // Clockwise triangles count as front faces, which decides what back-face culling drops.
    glFrontFace(GL_CW);
    for (const Group* g : order_) {
        if (texture) {
            const GLuint t = g->texture ? (*texture)(g->texture) : white_;
            glBindTexture(GL_TEXTURE_2D, t ? t : white_);
        }
        glBindVertexArray(g->mesh->vao);
        // Groups with different textures can share one mesh and so one vertex array, so the
        // instance inputs are pointed afresh for every draw. Each pointer call captures the array
        // buffer bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttributes(g->first);
        glDrawElementsInstanced(GL_TRIANGLES, g->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(g->instances.size()));
        DrawCounter::add();
        if (handOff_) glFlush();
    }
    glBindVertexArray(0);
}

void SkinnedRenderer::draw(const SceneLight& light, bool seeThrough, const TextureLookup& texture) {
    if (!prepare(light.viewProj, light.eye, seeThrough, 0.0f)) return;
    const int shadowed = light.shadowMap ? 1 : 0;
    const GLuint program = litPrograms_[shadowed];
    glUseProgram(program);
    litUniforms_[shadowed].set(light);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glUniform1i(glGetUniformLocation(program, "uPalette"), 2);
    // Unit 0 holds the object's texture, unit 1 the shadow map and unit 2 the palette.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, light.shadowMap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (seeThrough) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended objects test depth but do not write it, so they cannot hide what is drawn after
        // them.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    drawGroups(&texture);
    // Depth writes go back on because the mask also governs clearing the depth buffer.
    glDepthMask(GL_TRUE);
}

void SkinnedRenderer::drawDepth(const engine::Mat4& viewProj, const engine::Vec3& eye,
                                float texelMetres) {
    // The floor keeps shadowTexel above 0, which is how prepare recognises a shadow view. Passing
    // false leaves see-through objects without shadows.
    if (!prepare(viewProj, eye, false, std::max(texelMetres, 1e-6f))) return;
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uViewProj"), 1, GL_FALSE,
                       &viewProj[0][0]);
    glUniform1i(glGetUniformLocation(depthProgram_, "uPalette"), 2);
    drawGroups(nullptr);
}

// Call it between draws, with the GL context current. order_ may still point at erased groups
// afterwards, but prepare rebuilds it before drawGroups reads it again.
void SkinnedRenderer::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            deleteMeshBuffers(it->second.vao, it->second.vbo, it->second.ibo);
            it = meshes_.erase(it);
        } else
            ++it;
    }
    // Dropping a group that the last view left empty also releases its hold on the texture.
    for (auto it = groups_.begin(); it != groups_.end();)
        it = it->second.instances.empty() ? groups_.erase(it) : std::next(it);
}

} // namespace app
