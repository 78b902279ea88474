#pragma once
// Draws the scene's rendering data: every camera's view with its sky, the
// meshes grouped by material and mesh (one instanced draw per group), the
// sun's shadows from a shadow map and the particle effects. GPU copies of meshes and
// textures are cached by id and dropped when the engine's object is gone.

#include "app/lit_program.h"
#include "app/shadow_map.h"
#include "app/skinned_renderer.h"
#include "app/still_shadows.h"
#include "app/view_cull.h"

#include "engine/math/math.h"
#include "engine/render/color.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Mesh;
class MeshRenderer;
class Material;
class Texture;
} // namespace engine

namespace app {

class SceneRenderer {
  public:
    bool init();
    ~SceneRenderer();
    // Draws every enabled camera into the window; a frame without a camera
    // shows the plain sky. Below scale 1 the view is drawn at that fraction
    // of the window's size and stretched to fill it.
    void render(int width, int height, float scale = 1.0f);
    // The frame's lists of what to draw, made from the scene as it stands;
    // render() makes them itself unless this was called since the last frame.
    // It draws nothing, so it may run while the last frame is still shown.
    void prepare();
    // This frame's shadow map, which render() otherwise draws first (it
    // calls prepare() if need be). It draws only into the map, not the
    // window, so it may go to the driver while the last frame is still
    // shown. `height` and `scale` are render()'s.
    void renderShadows(int height, float scale = 1.0f);
    // Whether to hand the picture to the driver in parts as it is drawn (a
    // software rasteriser's threads then start before the frame is complete).
    void handOffInParts(bool on) {
        handOff_ = on;
        skinned_.handOffInParts(on);
    }

  private:
    struct GpuMesh {
        std::weak_ptr<engine::Mesh> mesh;
        std::uint64_t stamp = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        engine::Vec3 center{0.0f};
        float radius = 0.0f;
        std::int64_t lastUsed = 0;
        // Patches of a ground-sized mesh, culled one by one; empty for the rest.
        std::vector<MeshCell> cells;
    };
    struct GpuTexture {
        std::weak_ptr<const engine::Texture> texture;
        GLuint id = 0;
    };
    struct Instance {
        engine::Mat4 model;
    };
    struct Group {
        engine::Material* material = nullptr;
        GpuMesh* mesh = nullptr;
        bool mirrored = false;
        bool shadowed = false; // some instance may lie in the sun's shadow map
        bool transparent = false;
        float nearest = 0.0f;  // distance of the closest instance, for sorting
        std::size_t first = 0; // where its instances start in the view's buffer
        bool big = false;      // ground-sized: drawn after the scenery
        float size = 0.0f;     // its largest bounding radius
        std::vector<engine::Mat4> instances;
        std::vector<float> distances; // of each instance from the eye
    };

    // One mesh on one material slot of a renderer, this frame.
    struct Item {
        engine::Material* material;
        engine::Mesh* mesh;
        GpuMesh* gpu;
        engine::Mat4 model;
        bool mirrored;
        bool batched;      // drawn as part of a static batch
        int layer = 0;     // its object's layer; only layer 0 is batched
        bool settled;      // standing still for a while: its shadow is drawn once
        std::uint64_t key; // the renderer, material slot, pose and mesh
    };
    // Meshes that stand still and appear once, merged per material into one
    // mesh so the track's scenery costs one draw per material.
    struct StaticBatch {
        std::uint64_t signature = 0;
        std::shared_ptr<engine::Mesh> mesh;
        engine::Material* material = nullptr;
        std::int64_t lastUsed = 0;
    };
    struct Seen {
        std::uint64_t stamp = 0, meshId = 0, meshStamp = 0;
        std::int64_t frame = 0;
        std::int64_t since = 0; // the frame it last moved or changed mesh
    };

    void gather();
    void buildStaticBatches();
    void renderCamera(engine::Camera& camera, int width, int height, bool first);
    struct SkyColours {
        engine::Vec3 zenith, horizon, ground;
    };
    static SkyColours skyColours(const engine::Camera& camera);
    void drawSky(const engine::Mat4& viewProj, const engine::Camera& camera);
    // Draws the casters near the camera's view into the shadow map; false
    // when this camera gets no shadows.
    bool renderShadowMap(const engine::Camera& camera, const engine::Mat4& viewProj,
                         const engine::Vec3& lightDir);
    // The sun, ambient light and fog of a view; with the shadow map when
    // `shadowed` (the map is fitted to that view this frame).
    SceneLight sceneLight(const engine::Camera& camera, const engine::Mat4& viewProj,
                          bool shadowed) const;
    void drawParticles(const engine::Mat4& viewProj, const engine::Camera& camera);
    // Draws `count` instances of the mesh from the bound instance run; a
    // single instance of a mesh cut into cells draws only the cells `view`
    // sees, each at the level of detail its distance from `eye` asks for
    // (all at full detail without an eye).
    void drawInstances(const GpuMesh& mesh, std::size_t count, const engine::Mat4& firstModel,
                       const Frustum& view, const engine::Vec3* eye = nullptr);
    GpuMesh* gpuMesh(const std::shared_ptr<engine::Mesh>& mesh);
    GLuint gpuTexture(const std::shared_ptr<const engine::Texture>& texture);
    void collectGarbage();

    bool bindScaledTarget(int width, int height);
    GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
    int fboW_ = 0, fboH_ = 0;
    bool handOff_ = false;
    bool prepared_ = false;                       // this frame's lists are made
    bool shadowsDrawn_ = false;                   // and its shadow map drawn
    GLuint litPrograms_[2][2] = {{0, 0}, {0, 0}}; // [shadowed][plain]
    GLuint skyProgram_ = 0, particleProgram_ = 0;
    GLuint instanceVbo_ = 0, white_ = 0, softDot_ = 0, clouds_ = 0;
    ShadowMap shadowMap_;
    bool shadows_ = false;
    const engine::Camera* shadowCamera_ = nullptr; // the view the map was fitted to this frame
    GLuint shadowInstanceVbo_ = 0, stillInstanceVbo_ = 0;
    std::vector<engine::Mat4> shadowInstances_;
    // The runs of a ground-sized mesh's index buffer drawn in one call.
    std::vector<GLsizei> runCounts_;
    std::vector<const void*> runStarts_;
    struct Caster {
        GpuMesh* mesh;
        bool mirrored;
        std::size_t first, count;
    };
    // One instance that casts this frame, before it is sorted into the
    // picture of what stands still or the moving casters.
    struct CasterInstance : StillShadows::Caster {
        GpuMesh* mesh = nullptr;
        std::uint64_t meshId = 0;
        engine::Mat4 model{1.0f};
        bool mirrored = false;
    };
    // Groups the casters by mesh into `casters_` and `shadowInstances_`.
    void groupCasters(const std::vector<const CasterInstance*>& list);
    void drawCasters(const Frustum& frustum, GLuint instanceVbo);
    std::vector<CasterInstance> casterInstances_;
    std::vector<const CasterInstance*> castNow_;
    std::vector<Caster> casters_;
    std::map<std::pair<std::uint64_t, bool>, std::vector<engine::Mat4>> casterGroups_;
    StillShadows still_; // what the sun's picture of what stands still holds
    std::vector<const StillShadows::Caster*> stillList_;
    std::unordered_map<const engine::Material*, bool> castsByMaterial_; // this frame's
    GLuint skyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    // Material, mesh, and mirrored | shadowed << 1.
    using GroupKey = std::tuple<std::uint64_t, std::uint64_t, int>;
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
            return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
        std::size_t operator()(const GroupKey& k) const {
            return (*this)({std::get<0>(k), std::get<1>(k) * 4u + std::uint64_t(std::get<2>(k))});
        }
    };
    std::unordered_map<GroupKey, std::size_t, PairHash> groupIndex_;
    std::vector<Group> groups_;
    std::vector<float> particleVerts_;
    std::vector<Item> items_;
    std::vector<engine::MeshRenderer*> live_; // this frame's enabled renderers
    std::vector<engine::Mat4> instanceData_;
    std::vector<std::uint32_t> order_; // an opaque group's instances, nearest first
    SkinnedRenderer::TextureLookup textureLookup_;
    std::unordered_map<const void*, Seen> seen_;             // by renderer
    std::unordered_map<std::uint64_t, StaticBatch> batches_; // by material id
    std::int64_t frame_ = 0;
    SkinnedRenderer skinned_; // creatures: skinned meshes drawn from bone palettes

    struct Uniforms {
        LitUniforms light;
        GLint color = -1, uvST = -1, texture = -1, lit = -1;
    };
    Uniforms lu_[2][2]{}; // [shadowed][plain]
};

} // namespace app
