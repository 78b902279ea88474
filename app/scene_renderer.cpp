#include "app/scene_renderer.h"

#include "app/frame_stats.h"
#include "app/gl_util.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/accessibility.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

namespace app {

namespace {

// Software rasterisers pay for every instruction per pixel, so the lighting is
// worked out per vertex and the pixel only samples, tints and fogs (the
// shared parts are in lit_program.cpp).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform vec4 uUvST;
uniform float uLit;
out vec2 vUv;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vUv = aUv * uUvST.xy + uUvST.zw;
    passLight(w, normalize(mat3(aModel) * aNormal), uLit);
}
)";

const char* kLitFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    fragColor = vec4(fogged(base.rgb * (uAmbient + vSun * sunlight())), base.a);
}
)";

// Most of the game's materials carry no texture: they skip the fetch.
const char* kPlainFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(fogged(uColor.rgb * (uAmbient + vSun * sunlight())), uColor.a);
}
)";

// Drawn after the opaque geometry at the far plane, so only the pixels the
// scene leaves open are shaded. A perspective view draws a dome of
// kSkyDomeSides triangles from the zenith down to a rim below the horizon:
// under the rim the sky is the plain ground colour, which the view is
// cleared to, so the pixels there (most of a riding view's lower half,
// nearly all of them behind the ground) are never rasterised. An
// orthographic view, which has no directions to the horizon, takes one
// triangle over the whole view.
constexpr int kSkyDomeSides = 16;
// The rim's height: the sine of its angle under the horizon. The gradient
// reaches the ground colour at -0.2 (kSkyFragment), and the dome's edges,
// great circles between rim points, only dip lower.
constexpr float kSkyRimSine = -0.22f;

const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform bool uDome;
uniform vec2 uRim; // cosine, sine of the rim's angle to the horizon
uniform int uSides;
out vec3 vDir;
void main() {
    if (uDome) {
        int corner = gl_VertexID % 3, side = gl_VertexID / 3 + corner - 1;
        float a = 6.2831853 * float(side) / float(uSides);
        vDir = corner == 0 ? vec3(0.0, 1.0, 0.0) : vec3(cos(a) * uRim.x, uRim.y, sin(a) * uRim.x);
        // A direction, not a point: the dome is as far as the horizon, and
        // z = w puts it on the far plane.
        gl_Position = (uViewProj * vec4(vDir, 0.0)).xyww;
        return;
    }
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float e = vDir.y * inversesqrt(dot(vDir, vDir));
    // A thin band of haze on the horizon, clear sky above it.
    float up = clamp(e * 6.0, 0.0, 1.0);
    vec3 c = e >= 0.0 ? mix(uHorizon, uZenith, up * (2.0 - up))
                      : mix(uHorizon, uGround, clamp(-e * 5.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

bool contains(const std::string& s, const char* part) {
    std::string a = s, b = part;
    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
    return a.find(b) != std::string::npos;
}

// Bounding radius (metres) from which a piece counts as ground rather than scenery.
constexpr float kBigRadius = 60.0f;
// Ground-sized meshes of more triangles than this are cut into cells of
// about kCellMetres a side, so what is behind or beside the view is skipped.
constexpr std::size_t kCellTriangles = 2048;
constexpr float kCellMetres = 32.0f;

// FNV-1a over 64-bit words: the identities of static batches and of shadow casters.
constexpr std::uint64_t kHashStart = 1469598103934665603ull;
constexpr std::uint64_t hashIn(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * 1099511628211ull;
}
// Frames something must stand still before its shadow joins the picture of
// what stands still.
constexpr std::int64_t kSettleFrames = 30;
// Opaque groups drawn between two hand-offs to a software rasteriser's threads.
constexpr std::size_t kGroupsPerHandOff = 8;

// Instance matrices of the whole view live in one buffer; each draw points
// its VAO at its own run of them.
void setInstanceAttributes(std::size_t firstInstance = 0) {
    const std::size_t base = firstInstance * sizeof(engine::Mat4);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(engine::Mat4),
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * i));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
}

} // namespace

bool SceneRenderer::init() {
    for (int shadowed = 0; shadowed < 2; ++shadowed)
        for (int plain = 0; plain < 2; ++plain) {
            GLuint& p = litPrograms_[shadowed][plain];
            p = buildLitProgram(plain ? "lit plain" : "lit", kLitVertex,
                                plain ? kPlainFragment : kLitFragment, shadowed != 0);
            if (!p) return false;
            Uniforms& u = lu_[shadowed][plain];
            u.light.find(p);
            u.color = glGetUniformLocation(p, "uColor");
            u.uvST = glGetUniformLocation(p, "uUvST");
            u.texture = glGetUniformLocation(p, "uTexture");
            u.lit = glGetUniformLocation(p, "uLit");
        }
    skyProgram_ = buildProgram("sky", kSkyVertex, kSkyFragment);
    particleProgram_ = buildProgram("particles", kParticleVertex, kParticleFragment);
    if (!skyProgram_ || !particleProgram_ || !skinned_.init()) return false;
    shadows_ = shadowMap_.init();
    if (!shadows_)
        engine::Log::line("render: no shadow map on this driver; drawing without shadows");
    glGenBuffers(1, &shadowInstanceVbo_);
    glGenBuffers(1, &stillInstanceVbo_);
    textureLookup_ = [this](const std::shared_ptr<const engine::Texture>& t) {
        return gpuTexture(t);
    };
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, false, false);
    // A soft round dot for particles that bring no texture of their own.
    std::vector<unsigned char> dot(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &dot[std::size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * a * 255.0f);
        }
    softDot_ = makeTexture(32, 32, dot.data(), true, false);

    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    setInstanceAttributes();

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [id, m] : meshes_)
        deleteMeshBuffers(m.vao, m.vbo, m.ibo);
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.id);
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fboColor_);
        glDeleteRenderbuffers(1, &fboDepth_);
    }
    for (GLuint p : {litPrograms_[0][0], litPrograms_[0][1], litPrograms_[1][0], litPrograms_[1][1],
                     skyProgram_, particleProgram_})
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {instanceVbo_, quadVbo_, particleVbo_, shadowInstanceVbo_,
                        stillInstanceVbo_};
    glDeleteBuffers(GLsizei(std::size(buffers)), buffers);
    GLuint arrays[] = {skyVao_, quadVao_, particleVao_};
    glDeleteVertexArrays(3, arrays);
    GLuint tex[] = {white_, softDot_, clouds_};
    glDeleteTextures(3, tex);
}

SceneRenderer::GpuMesh* SceneRenderer::gpuMesh(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->indices().empty()) return nullptr;
    GpuMesh& g = meshes_[mesh->id()];
    g.lastUsed = frame_;
    if (g.vao && g.stamp == mesh->changeStamp()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.mesh = mesh;
    g.stamp = mesh->changeStamp();
    const auto& pos = mesh->positions();
    const auto& nor = mesh->normals();
    const auto& uv = mesh->uvs();
    std::vector<float> data;
    data.reserve(pos.size() * 8);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        engine::Vec3 n = i < nor.size() ? nor[i] : engine::Vec3(0, 1, 0);
        engine::Vec2 t = i < uv.size() ? uv[i] : engine::Vec2(0);
        data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    engine::Bounds b = mesh->bounds();
    g.center = b.center();
    g.radius = glm::length(b.size()) * 0.5f;
    g.cells.clear();
    std::vector<std::uint32_t> cut;
    g.indexCount = GLsizei(mesh->indices().size());
    if (g.radius > kBigRadius && mesh->triangleCount() > kCellTriangles) {
        cut = mesh->indices();
        g.cells = splitIntoCells(pos, cut, kCellMetres, 16);
        // The coarser levels follow the full one in the same buffer.
        addCoarserLevels(pos, cut, g.cells);
    }
    const std::vector<std::uint32_t>& indices = g.cells.empty() ? mesh->indices() : cut;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    setInstanceAttributes();
    glBindVertexArray(0);
    return &g;
}

GLuint SceneRenderer::gpuTexture(const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture) return white_;
    GpuTexture& g = textures_[texture->id()];
    if (g.id) return g.id;
    g.texture = texture;
    // Engine textures keep row 0 at the bottom, which is what OpenGL expects.
    const bool repeat = texture->wrap == engine::TextureWrap::Repeat;
    g.id =
        makeTexture(texture->width(), texture->height(),
                    reinterpret_cast<const unsigned char*>(texture->pixels().data()), true, repeat);
    if (texture->filter == engine::TextureFilter::Nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    }
    return g.id;
}

void SceneRenderer::collectGarbage() {
    // Once a second: GPU copies of meshes and textures the game has let go of.
    if (frame_ % 60 != 0) return;
    skinned_.collectGarbage();
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            deleteMeshBuffers(it->second.vao, it->second.vbo, it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SceneRenderer::bindScaledTarget(int w, int h) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &fboColor_);
        glGenRenderbuffers(1, &fboDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (w != fboW_ || h != fboH_) {
        glBindTexture(GL_TEXTURE_2D, fboColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
        fboW_ = w;
        fboH_ = h;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void SceneRenderer::prepare() {
    if (prepared_) return;
    prepared_ = true;
    ++frame_;
    if (!engine::Engine::currentOrNull()) return;
    const GameWork::Scope work;
    gather();
    buildStaticBatches();
    skinned_.beginFrame();
}

void SceneRenderer::renderShadows(int height, float scale) {
    prepare();
    shadowsDrawn_ = true;
    shadowCamera_ = nullptr;
    if (!engine::Engine::currentOrNull()) return;
    // The topmost view that fills the window is the one seen.
    for (engine::Camera* c : engine::Camera::allCameras())
        if (c->viewport.z * c->viewport.w > 0.5f) shadowCamera_ = c;
    auto lights = engine::Light::allLights();
    if (shadowCamera_) skinned_.setDetailView(*shadowCamera_, float(height) * scale);
    if (shadowCamera_ && !lights.empty() &&
        !renderShadowMap(*shadowCamera_,
                         shadowCamera_->projectionMatrix() * shadowCamera_->viewMatrix(),
                         engine::normalizeOrZero(lights.front()->direction())))
        shadowCamera_ = nullptr;
    if (lights.empty()) shadowCamera_ = nullptr;
}

void SceneRenderer::render(int width, int height, float scale) {
    // The shadow map is drawn before the picture is begun: a tiling software
    // rasteriser that leaves a target half drawn has to store and reload it.
    if (!shadowsDrawn_) renderShadows(height, scale);
    prepare();
    prepared_ = false;
    shadowsDrawn_ = false;
    std::vector<engine::Camera*> cameras;
    if (engine::Engine::currentOrNull()) cameras = engine::Camera::allCameras();
    int w = width, h = height;
    bool scaled = false;
    if (scale < 0.999f) {
        w = std::max(1, int(std::lround(float(width) * scale)));
        h = std::max(1, int(std::lround(float(height) * scale)));
        scaled = bindScaledTarget(w, h);
        if (!scaled) w = width, h = height;
    }
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(0.55f, 0.72f, 0.92f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (engine::Engine::currentOrNull()) {
        bool first = true;
        for (engine::Camera* camera : cameras) {
            renderCamera(*camera, w, h, first);
            first = false;
        }
        collectGarbage();
    }
    glDisable(GL_SCISSOR_TEST);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        DrawCounter::add();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
}

void SceneRenderer::gather() {
    items_.clear();
    live_.clear();
    engine::MeshRenderer::forEachLive([this](engine::MeshRenderer* r) {
        if (r->isActiveAndEnabled()) live_.push_back(r);
    });
    for (engine::MeshRenderer* r : live_) {
        const std::shared_ptr<engine::Mesh>& mesh = r->sharedMesh();
        GpuMesh* gm = gpuMesh(mesh);
        if (!gm) continue;
        const engine::Mat4& model = r->transform().localToWorld();
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        // Standing still: the same pose and mesh as in the frame before. Something
        // seen for the first time counts as still, so a new scene is batched from
        // its first frame; what then moves leaves its batch in the next.
        auto [at, firstSight] = seen_.try_emplace(r);
        Seen& seen = at->second;
        const std::uint64_t stamp = r->transform().changeStamp();
        const bool still = firstSight || seen.frame < frame_ - 1 ||
                           (seen.stamp == stamp && seen.meshId == mesh->id() &&
                            seen.meshStamp == mesh->changeStamp());
        // A new scene's scenery counts as settled from the start.
        const std::int64_t since = firstSight ? frame_ - kSettleFrames
                                   : still    ? seen.since
                                              : frame_;
        seen = {stamp, mesh->id(), mesh->changeStamp(), frame_, since};
        const bool settled = frame_ - since >= kSettleFrames;
        std::uint64_t key = kHashStart;
        for (std::uint64_t v : {std::uint64_t(reinterpret_cast<std::uintptr_t>(r)), stamp,
                                std::uint64_t(mesh->id()), mesh->changeStamp()})
            key = hashIn(key, v);
        for (const auto& m : r->sharedMaterials())
            if (m)
                items_.push_back({m.get(), mesh.get(), gm, model, mirrored, still,
                                  r->gameObject().layer(), settled, hashIn(key, m->id())});
    }
    if (frame_ % 120 == 0)
        for (auto it = seen_.begin(); it != seen_.end();)
            it = it->second.frame < frame_ - 1 ? seen_.erase(it) : std::next(it);
}

void SceneRenderer::buildStaticBatches() {
    // `batched` holds "standing still" until here. Meshes drawn more than once
    // stay instanced; only the still, one-off ones of a material are merged.
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, int, PairHash> uses;
    uses.reserve(items_.size());
    for (const Item& item : items_)
        ++uses[{item.material->id(), item.mesh->id()}];
    std::unordered_map<std::uint64_t, std::vector<Item*>> members;
    for (Item& item : items_) {
        const bool still = item.batched;
        item.batched = false;
        if (still && item.layer == 0 && uses[{item.material->id(), item.mesh->id()}] == 1 &&
            item.mesh->vertexCount() <= 20000)
            members[item.material->id()].push_back(&item);
    }
    for (auto& [materialId, list] : members) {
        if (list.size() < 2) continue;
        std::uint64_t sig = kHashStart;
        auto mixIn = [&](std::uint64_t v) { sig = hashIn(sig, v); };
        for (const Item* item : list) {
            mixIn(item->mesh->id());
            mixIn(item->mesh->changeStamp());
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k) {
                    std::uint32_t bits;
                    std::memcpy(&bits, &item->model[c][k], sizeof bits);
                    mixIn(bits);
                }
        }
        StaticBatch& b = batches_[materialId];
        if (b.signature != sig || !b.mesh) {
            auto merged = std::make_shared<engine::Mesh>("static batch");
            for (const Item* item : list)
                merged->merge(*item->mesh, item->model);
            b.mesh = std::move(merged);
            b.signature = sig;
        }
        b.material = list.front()->material;
        b.lastUsed = frame_;
        for (Item* item : list)
            item->batched = true;
    }
    for (auto it = batches_.begin(); it != batches_.end();)
        it = it->second.lastUsed < frame_ - 60 ? batches_.erase(it) : std::next(it);
}

void SceneRenderer::renderCamera(engine::Camera& camera, int width, int height, bool first) {
    const engine::Vec4 vp = camera.viewport;
    const int x = int(std::lround(vp.x * width)), y = int(std::lround(vp.y * height));
    const int w = std::max(1, int(std::lround(vp.z * width)));
    const int h = std::max(1, int(std::lround(vp.w * height)));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    const engine::Mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    const engine::Vec3 eye = camera.transform().position();
    skinned_.setDetailView(camera, float(h));
    // Only the first (full-screen) camera paints a sky; a later one, such as a
    // minimap, draws over the picture with its background colour. Under the
    // sky's dome the view keeps the sky's ground colour it is cleared to.
    const bool fullView = vp.z * vp.w > 0.5f;
    const engine::Color bg = camera.backgroundColor;
    const engine::Vec3 clearTo =
        first || fullView ? skyColours(camera).ground : engine::Vec3(bg.r, bg.g, bg.b);
    glClearColor(clearTo.x, clearTo.y, clearTo.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    std::optional<GameWork::Scope> work(std::in_place);
    // Group what is visible by material and mesh: one instanced draw per group.
    const Frustum frustum(viewProj);
    const SceneLight light = sceneLight(camera, viewProj, &camera == shadowCamera_);
    // Pieces wholly outside the shadow map take the programs without the lookup.
    const ShadowFit& fit = shadowMap_.current();
    auto inShadowMap = [&](const engine::Vec3& c, float r) {
        if (!light.shadowMap) return false;
        const engine::Vec3 p = engine::Vec3(fit.lookup * engine::Vec4(c, 1.0f));
        const float reach = fit.windowHalf + r / (2.0f * std::max(fit.radius, 1e-3f));
        return std::abs(p.x - fit.windowCentre.x) < reach &&
               std::abs(p.y - fit.windowCentre.y) < reach;
    };
    for (Group& g : groups_) {
        g.instances.clear();
        g.distances.clear();
    }
    auto addInstance = [&](engine::Material* m, GpuMesh* gm, std::uint64_t meshId,
                           const engine::Mat4& model, bool mirrored) {
        const engine::Vec3 c = engine::Vec3(model * engine::Vec4(gm->center, 1.0f));
        const float scale = largestScale(model);
        const float size = gm->radius * scale;
        if (!frustum.visible(c, size)) return;
        const float distance = glm::distance(c, eye);
        // A coarser level from afar, or nothing where the piece is too small to see.
        if (const auto full = gm->mesh.lock(); full && !full->lods().empty()) {
            if (const engine::Mesh::Lod* level = full->lodAt(distance, scale)) {
                gm = gpuMesh(level->mesh);
                if (!gm) return;
                meshId = level->mesh->id();
            }
        }
        const bool shadowed = inShadowMap(c, size);
        const GroupKey key{m->id(), meshId, int(mirrored) | int(shadowed) << 1};
        auto [it, isNew] = groupIndex_.try_emplace(key, groups_.size());
        if (isNew) groups_.emplace_back();
        Group& g = groups_[it->second];
        if (g.instances.empty()) {
            g.material = m;
            g.mesh = gm;
            g.mirrored = mirrored;
            g.shadowed = shadowed;
            g.transparent = m->color().a < 0.999f || contains(m->shader(), "transparent") ||
                            contains(m->shader(), "fade");
            g.nearest = 1e30f;
            g.big = false;
            g.size = 0.0f;
        }
        if (size > kBigRadius) {
            g.big = true;
            g.size = std::max(g.size, size);
        }
        g.instances.push_back(model);
        g.distances.push_back(distance);
        g.nearest = std::min(g.nearest, distance);
    };
    for (auto& [id, b] : batches_)
        if (b.lastUsed == frame_ && camera.drawsLayer(0))
            if (GpuMesh* gm = gpuMesh(b.mesh))
                addInstance(b.material, gm, b.mesh->id(), engine::Mat4(1.0f), false);
    for (const Item& item : items_)
        if (!item.batched && camera.drawsLayer(item.layer))
            addInstance(item.material, item.gpu, item.mesh->id(), item.model, item.mirrored);
    // Groups from earlier frames keep their slots; forget them when they go stale
    // so a key never points at a group of another material.
    if (groups_.size() > 4096) {
        groups_.clear();
        groupIndex_.clear();
    }
    std::vector<Group*> opaque, transparent;
    for (Group& g : groups_)
        if (!g.instances.empty()) (g.transparent ? transparent : opaque).push_back(&g);
    std::sort(opaque.begin(), opaque.end(), [](const Group* a, const Group* b) {
        // Front to back, so hidden pixels fail the depth test before shading.
        // Huge pieces (ground, track) go last, smaller before bigger: a track
        // lies on the ground, so drawn first it keeps the ground from shading
        // the same pixels again.
        if (a->big != b->big) return b->big;
        if (a->big) return a->size < b->size;
        return a->nearest < b->nearest;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const Group* a, const Group* b) { return a->nearest > b->nearest; });

    // One upload for every instance of the view: a software driver stalls
    // when a buffer that pending draws read is replaced. Within an opaque
    // group the instances go nearest first too (a forest is one group).
    instanceData_.clear();
    for (std::vector<Group*>* list : {&opaque, &transparent})
        for (Group* g : *list) {
            g->first = instanceData_.size();
            if (g->transparent || g->instances.size() < 2) {
                instanceData_.insert(instanceData_.end(), g->instances.begin(), g->instances.end());
                continue;
            }
            order_.resize(g->instances.size());
            for (std::size_t i = 0; i < order_.size(); ++i)
                order_[i] = std::uint32_t(i);
            std::sort(order_.begin(), order_.end(), [g](std::uint32_t x, std::uint32_t y) {
                return g->distances[x] < g->distances[y];
            });
            for (std::uint32_t i : order_)
                instanceData_.push_back(g->instances[i]);
        }
    work.reset();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(engine::Mat4)),
                 instanceData_.data(), GL_STREAM_DRAW);

    const engine::Color amb = engine::RenderSettings::ambientColor;
    bool lightSet[2][2] = {{false, false}, {false, false}};
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, light.shadowMap);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    GLuint current = 0;
    auto drawGroup = [&](const Group& g) {
        const engine::Material& m = *g.material;
        const auto texture = m.mainTexture();
        const int shadowed = g.shadowed && light.shadowMap ? 1 : 0, plain = texture ? 0 : 1;
        const GLuint program = litPrograms_[shadowed][plain];
        const Uniforms& u = lu_[shadowed][plain];
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        if (!lightSet[shadowed][plain]) {
            u.light.set(light);
            glUniform1i(u.texture, 0);
            lightSet[shadowed][plain] = true;
        }
        const engine::Color c = m.color();
        glUniform4f(u.color, c.r, c.g, c.b, c.a);
        const engine::Vec2 s = m.textureScale(engine::Material::kMainTexture);
        const engine::Vec2 o = m.textureOffset(engine::Material::kMainTexture);
        glUniform4f(u.uvST, s.x, s.y, o.x, o.y);
        // Unlit and glowing materials take that share of the shading away.
        const float lit = m.lightingShare();
        glUniform1f(u.lit, lit);
        glUniform3f(u.light.ambient, 1.0f + (amb.r - 1.0f) * lit, 1.0f + (amb.g - 1.0f) * lit,
                    1.0f + (amb.b - 1.0f) * lit);
        if (texture) glBindTexture(GL_TEXTURE_2D, gpuTexture(texture));
        // Mirrored objects turn their triangles around.
        glFrontFace(g.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(g.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstanceAttributes(g.first);
        drawInstances(*g.mesh, g.instances.size(), instanceData_[g.first], frustum, &light.eye);
    };
    glDisable(GL_BLEND);
    // The creatures first: they are the nearest to a riding camera, so the
    // ground and the scenery behind them fail the depth test unshaded.
    skinned_.draw(light, false, textureLookup_);
    // On a software rasteriser the opaque scenery goes to its threads a few
    // groups at a time, so they draw while the rest is still being prepared.
    std::size_t drawn = 0;
    for (const Group* g : opaque) {
        drawGroup(*g);
        if (handOff_ && ++drawn % kGroupsPerHandOff == 0) glFlush();
    }
    if (handOff_) glFlush();
    // A later camera that fills the window (a fly-through) paints the sky too.
    if (first || fullView) drawSky(viewProj, camera);
    if (!transparent.empty()) {
        current = 0; // the sky and the creatures changed the program
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Group* g : transparent)
            drawGroup(*g);
        glDepthMask(GL_TRUE);
    }
    skinned_.draw(light, true, textureLookup_);
    glDisable(GL_BLEND);
    drawParticles(viewProj, camera);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

SceneLight SceneRenderer::sceneLight(const engine::Camera& camera, const engine::Mat4& viewProj,
                                     bool shadowed) const {
    SceneLight l;
    l.viewProj = viewProj;
    l.view = camera.viewMatrix();
    l.eye = camera.transform().position();
    l.lightDir = glm::normalize(engine::Vec3(0.3f, -1.0f, 0.4f));
    auto lights = engine::Light::allLights();
    if (!lights.empty()) {
        l.lightDir = engine::normalizeOrZero(lights.front()->direction());
        const engine::Color lc = lights.front()->color;
        l.lightColor = engine::Vec3(lc.r, lc.g, lc.b) * lights.front()->intensity;
    }
    const engine::Color amb = engine::RenderSettings::ambientColor;
    const engine::Color fog = engine::RenderSettings::fogColor;
    l.ambient = {amb.r, amb.g, amb.b};
    l.fogColor = {fog.r, fog.g, fog.b};
    const float fogSpan = engine::RenderSettings::fogEnd - engine::RenderSettings::fogStart;
    l.fog = {engine::RenderSettings::fogStart,
             engine::RenderSettings::fog ? 1.0f / std::max(fogSpan, 0.001f) : 0.0f};
    if (shadowed) {
        const ShadowFit& sf = shadowMap_.current();
        l.shadow = sf.lookup;
        l.shadowWindow = {sf.windowCentre, 1.0f / std::max(sf.windowHalf, 1e-6f)};
        l.normalOffset = sf.texelMetres * 1.5f;
        l.shadowMap = shadowMap_.texture();
    }
    return l;
}

SceneRenderer::SkyColours SceneRenderer::skyColours(const engine::Camera& camera) {
    // A camera left at its default background gets a daylight blue; one the
    // scene coloured keeps its colour overhead.
    const engine::Color bg = camera.backgroundColor;
    constexpr engine::Color kCameraDefault{0.19f, 0.3f, 0.47f, 1.0f}; // Camera's own default
    const bool defaultBackground = bg == kCameraDefault;
    SkyColours c;
    c.zenith =
        defaultBackground ? engine::Vec3(0.33f, 0.56f, 0.9f) : engine::Vec3(bg.r, bg.g, bg.b);
    c.horizon = engine::RenderSettings::fog ? engine::Vec3(engine::RenderSettings::fogColor.r,
                                                           engine::RenderSettings::fogColor.g,
                                                           engine::RenderSettings::fogColor.b)
                                            : glm::mix(c.zenith, engine::Vec3(1.0f), 0.45f);
    c.ground = c.horizon * 0.8f;
    return c;
}

void SceneRenderer::drawSky(const engine::Mat4& viewProj, const engine::Camera& camera) {
    const SkyColours c = skyColours(camera);
    const engine::Mat4 inv = glm::inverse(viewProj);
    const engine::Vec3 eye = camera.transform().position();
    const bool dome = !camera.orthographic;
    auto at = [this](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(at("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniformMatrix4fv(at("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(at("uEye"), eye.x, eye.y, eye.z);
    glUniform1i(at("uDome"), dome ? 1 : 0);
    glUniform2f(at("uRim"), std::sqrt(1.0f - kSkyRimSine * kSkyRimSine), kSkyRimSine);
    glUniform1i(at("uSides"), kSkyDomeSides);
    glUniform3f(at("uZenith"), c.zenith.x, c.zenith.y, c.zenith.z);
    glUniform3f(at("uHorizon"), c.horizon.x, c.horizon.y, c.horizon.z);
    glUniform3f(at("uGround"), c.ground.x, c.ground.y, c.ground.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, dome ? 3 * kSkyDomeSides : 3);
    DrawCounter::add();
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

bool SceneRenderer::renderShadowMap(const engine::Camera& camera, const engine::Mat4& viewProj,
                                    const engine::Vec3& lightDir) {
    if (!shadows_ || lightDir == engine::Vec3(0.0f)) return false;
    const bool moved =
        shadowMap_.fit(glm::inverse(viewProj), camera.nearClipPlane, camera.farClipPlane, lightDir);
    const ShadowFit& fit = shadowMap_.current();
    const Frustum frustum(fit.lightViewProj);

    std::optional<GameWork::Scope> work(std::in_place);
    // Depth needs no material: casters group by mesh alone. The ground, the
    // track and the hills (pieces bigger than kBigRadius) only receive, as do
    // see-through and unlit things.
    casterInstances_.clear();
    auto cast = [&](GpuMesh* gm, std::uint64_t meshId, const engine::Mat4& model, bool mirrored,
                    bool anySize, bool settled, std::uint64_t key) {
        const engine::Vec3 c = engine::Vec3(model * engine::Vec4(gm->center, 1.0f));
        const float scale = largestScale(model);
        const float r = gm->radius * scale;
        if ((!anySize && r > kBigRadius) || !frustum.visible(c, r)) return;
        // A piece of scenery's shadow needs no more than its coarsest level that draws.
        if (const auto full = gm->mesh.lock())
            for (const engine::Mesh::Lod& l : full->lods())
                if (GpuMesh* coarser = gpuMesh(l.mesh)) {
                    gm = coarser;
                    meshId = l.mesh->id();
                }
        CasterInstance& ci = casterInstances_.emplace_back();
        ci.key = key;
        ci.centre = c;
        ci.radius = r;
        ci.settled = settled;
        ci.mesh = gm;
        ci.meshId = meshId;
        ci.model = model;
        ci.mirrored = mirrored;
    };
    castsByMaterial_.clear();
    auto casts = [this](const engine::Material& m) {
        auto [at, isNew] = castsByMaterial_.try_emplace(&m, false);
        if (isNew)
            at->second = m.color().a >= 0.999f && !contains(m.shader(), "transparent") &&
                         !contains(m.shader(), "fade") && m.lightingShare() > 0.5f;
        return at->second;
    };
    for (auto& [id, b] : batches_)
        if (b.lastUsed == frame_ && b.material && casts(*b.material) && camera.drawsLayer(0))
            if (GpuMesh* gm = gpuMesh(b.mesh))
                cast(gm, b.mesh->id(), engine::Mat4(1.0f), false, true, true,
                     hashIn(b.signature, id));
    for (const Item& item : items_)
        if (!item.batched && casts(*item.material) && camera.drawsLayer(item.layer))
            cast(item.gpu, item.mesh->id(), item.model, item.mirrored, false, item.settled,
                 item.key);

    // The picture of what stands still is drawn whole when the map moved.
    // Otherwise what settled since is added to it, and it is mended where a
    // caster in it moved or went: cleared there and drawn again.
    stillList_.clear();
    for (const CasterInstance& c : casterInstances_)
        stillList_.push_back(&c);
    const StillShadows::Plan plan = still_.update(stillList_, moved);
    if (plan.whole || !plan.added.empty() || !plan.mended.empty()) {
        work.reset();
        shadowMap_.beginStill(plan.whole);
        castNow_.clear();
        if (plan.whole)
            for (const CasterInstance& c : casterInstances_)
                if (c.settled) castNow_.push_back(&c);
        for (std::size_t i : plan.added) {
            const CasterInstance& c = casterInstances_[i];
            castNow_.push_back(&c);
            shadowMap_.drawn(shadowMap_.rectOf(c.centre, c.radius));
        }
        groupCasters(castNow_);
        drawCasters(frustum, stillInstanceVbo_);
        for (const engine::Vec4& gone : plan.mended) {
            const ShadowMap::Rect r = shadowMap_.rectOf(engine::Vec3(gone), gone.w);
            castNow_.clear();
            for (const CasterInstance& c : casterInstances_)
                if (c.settled && r.overlaps(shadowMap_.rectOf(c.centre, c.radius)))
                    castNow_.push_back(&c);
            shadowMap_.redrawStill(r);
            groupCasters(castNow_);
            drawCasters(frustum, stillInstanceVbo_);
        }
        shadowMap_.drawEverywhere();
        work.emplace();
    }
    castNow_.clear();
    for (const CasterInstance& c : casterInstances_)
        if (!c.settled) castNow_.push_back(&c);
    groupCasters(castNow_);
    work.reset();
    shadowMap_.beginMoving(plan.whole);
    for (const CasterInstance* c : castNow_)
        shadowMap_.drawn(shadowMap_.rectOf(c->centre, c->radius));
    drawCasters(frustum, shadowInstanceVbo_);
    // The creatures cast too, bent as they are this frame.
    skinned_.drawDepth(fit.lightViewProj, camera.transform().position(), fit.texelMetres);
    for (const engine::Vec4& sphere : skinned_.drawnSpheres())
        shadowMap_.drawn(shadowMap_.rectOf(engine::Vec3(sphere), sphere.w));
    shadowMap_.end();
    return true;
}

void SceneRenderer::groupCasters(const std::vector<const CasterInstance*>& list) {
    for (auto& [key, group] : casterGroups_)
        group.clear();
    for (const CasterInstance* c : list)
        casterGroups_[{c->meshId, c->mirrored}].push_back(c->model);
    shadowInstances_.clear();
    casters_.clear();
    for (auto& [key, group] : casterGroups_) {
        if (group.empty()) continue;
        auto it = meshes_.find(key.first);
        if (it == meshes_.end()) continue;
        casters_.push_back({&it->second, key.second, shadowInstances_.size(), group.size()});
        shadowInstances_.insert(shadowInstances_.end(), group.begin(), group.end());
    }
    if (casterGroups_.size() > 2048) casterGroups_.clear();
}

void SceneRenderer::drawCasters(const Frustum& frustum, GLuint vbo) {
    if (casters_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowInstances_.size() * sizeof(engine::Mat4)),
                 shadowInstances_.data(), GL_STREAM_DRAW);
    for (const Caster& c : casters_) {
        glFrontFace(c.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(c.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        setInstanceAttributes(c.first);
        drawInstances(*c.mesh, c.count, shadowInstances_[c.first], frustum);
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawInstances(const GpuMesh& mesh, std::size_t count,
                                  const engine::Mat4& firstModel, const Frustum& view,
                                  const engine::Vec3* eye) {
    if (mesh.cells.empty() || count != 1) {
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(count));
        DrawCounter::add();
        return;
    }
    const float scale = largestScale(firstModel);
    runCounts_.clear();
    runStarts_.clear();
    forVisibleRuns(
        mesh.cells,
        [&](const MeshCell& c) {
            const engine::Vec3 centre(firstModel * engine::Vec4(c.centre, 1.0f));
            const float radius = c.radius * scale;
            if (!view.visible(centre, radius)) return IndexRun{};
            if (!eye) return IndexRun{c.first, c.count};
            // The levels' distances and errors are in the mesh's own units.
            const float away = std::max(0.0f, glm::distance(*eye, centre) - radius);
            return levelAt(c, away / std::max(scale, 1e-6f));
        },
        [&](std::uint32_t first, std::uint32_t n) {
            runCounts_.push_back(GLsizei(n));
            runStarts_.push_back(reinterpret_cast<const void*>(std::size_t(first) * 4u));
        });
    if (runCounts_.empty()) return;
    // One call for all the runs: a non-instanced draw reads the model matrix
    // of instance 0, as the single instance would.
    glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runStarts_.data(),
                        GLsizei(runCounts_.size()));
    DrawCounter::add();
}

void SceneRenderer::drawParticles(const engine::Mat4& viewProj, const engine::Camera& camera) {
    std::vector<engine::ParticleSystem*> systems;
    engine::ParticleSystem::forEachLive([&](engine::ParticleSystem* ps) {
        if (ps->isActiveAndEnabled() && !ps->particles().empty()) systems.push_back(ps);
    });
    if (systems.empty()) return;
    const engine::Quat rot = camera.transform().rotation();
    const engine::Vec3 right = rot * engine::kRight, up = rot * engine::kUp;
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE,
                       &viewProj[0][0]);
    glUniform1i(glGetUniformLocation(particleProgram_, "uTexture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    struct Run {
        GLuint texture;
        std::size_t first, count;
    };
    std::vector<Run> runs;
    std::optional<GameWork::Scope> work(std::in_place);
    particleVerts_.clear();
    for (engine::ParticleSystem* ps : systems) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        if (!camera.drawsLayer(ps->gameObject().layer())) continue;
        const bool local = ps->simulationSpace == engine::SimulationSpace::Local;
        const engine::Mat4& model = ps->transform().localToWorld();
        engine::Color tint = engine::Color::white();
        GLuint tex = softDot_;
        if (ps->material) {
            tint = ps->material->color();
            if (ps->material->mainTexture()) tex = gpuTexture(ps->material->mainTexture());
        }
        const std::size_t first = particleVerts_.size() / 9;
        // Reduced motion: half as many particles, the calmer effect asked for.
        const bool calm = engine::Accessibility::reducedMotion();
        std::size_t index = 0;
        for (const engine::Particle& p : ps->particles()) {
            if (calm && (index++ & 1u)) continue;
            const engine::Vec3 c =
                local ? engine::Vec3(model * engine::Vec4(p.position, 1.0f)) : p.position;
            const float h = p.size * 0.5f;
            const engine::Color col = p.color * tint;
            const engine::Vec3 corners[4] = {c - right * h - up * h, c + right * h - up * h,
                                             c + right * h + up * h, c - right * h + up * h};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int idx : {0, 1, 2, 0, 2, 3})
                particleVerts_.insert(particleVerts_.end(),
                                      {corners[idx].x, corners[idx].y, corners[idx].z, uvs[idx][0],
                                       uvs[idx][1], col.r, col.g, col.b, col.a});
        }
        runs.push_back({tex, first, particleVerts_.size() / 9 - first});
    }
    work.reset();
    if (!runs.empty()) {
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(float)),
                     particleVerts_.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& run : runs) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
            DrawCounter::add();
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace app
