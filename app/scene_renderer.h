#pragma once
// Draws the scene's rendering data: every camera's view with its sky, the
// meshes grouped by material and mesh (one instanced draw per group), the
// sun's shadows from a shadow map and the particle effects. GPU copies of meshes and
// textures are cached by id and dropped when the engine's object is gone.

#include "app/shadow_map.h"
#include "app/skinned_renderer.h"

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

  private:
    struct GpuMesh {
        std::weak_ptr<engine::Mesh> mesh;
        std::uint64_t stamp = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        engine::Vec3 center{0.0f};
        float radius = 0.0f;
        std::int64_t lastUsed = 0;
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
        bool transparent = false;
        float nearest = 0.0f;  // distance of the closest instance, for sorting
        std::size_t first = 0; // where its instances start in the view's buffer
        bool big = false;      // ground-sized: drawn after the scenery
        float size = 0.0f;     // its largest bounding radius
        std::vector<engine::Mat4> instances;
    };

    // One mesh on one material slot of a renderer, this frame.
    struct Item {
        engine::Material* material;
        engine::Mesh* mesh;
        GpuMesh* gpu;
        engine::Mat4 model;
        bool mirrored;
        bool batched;  // drawn as part of a static batch
        int layer = 0; // its object's layer; only layer 0 is batched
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
    };

    void gather();
    void buildStaticBatches();
    void renderCamera(engine::Camera& camera, int width, int height, bool first);
    void drawSky(const engine::Mat4& viewProj, const engine::Camera& camera);
    // Draws the casters near the camera's view into the shadow map; false
    // when this camera gets no shadows.
    bool renderShadowMap(const engine::Camera& camera, const engine::Mat4& viewProj,
                         const engine::Vec3& lightDir);
    void drawSkinned(const engine::Mat4& viewProj, const engine::Mat4& view,
                     const engine::Vec3& eye, const engine::Vec3& lightDir,
                     const engine::Vec3& lightColor, bool shadowed, bool seeThrough = false);
    void drawParticles(const engine::Mat4& viewProj, const engine::Camera& camera);
    GpuMesh* gpuMesh(const std::shared_ptr<engine::Mesh>& mesh);
    GLuint gpuTexture(const std::shared_ptr<const engine::Texture>& texture);
    void collectGarbage();

    bool bindScaledTarget(int width, int height);
    GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
    int fboW_ = 0, fboH_ = 0;
    GLuint litPrograms_[2] = {0, 0}; // textured, plain
    GLuint skyProgram_ = 0, particleProgram_ = 0;
    GLuint instanceVbo_ = 0, white_ = 0, softDot_ = 0, clouds_ = 0;
    ShadowMap shadowMap_;
    bool shadows_ = false;
    const engine::Camera* shadowCamera_ = nullptr; // the view the map was fitted to this frame
    GLuint shadowInstanceVbo_ = 0;
    std::vector<engine::Mat4> shadowInstances_;
    struct Caster {
        GpuMesh* mesh;
        bool mirrored;
        std::size_t first, count;
    };
    std::vector<Caster> casters_;
    std::map<std::pair<std::uint64_t, bool>, std::vector<engine::Mat4>> casterGroups_;
    GLuint skyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    using GroupKey = std::tuple<std::uint64_t, std::uint64_t, bool>; // material, mesh, mirrored
    std::map<GroupKey, std::size_t> groupIndex_;
    std::vector<Group> groups_;
    std::vector<float> particleVerts_;
    std::vector<Item> items_;
    std::vector<engine::Mat4> instanceData_;
    std::unordered_map<const void*, Seen> seen_;             // by renderer
    std::unordered_map<std::uint64_t, StaticBatch> batches_; // by material id
    std::int64_t frame_ = 0;
    SkinnedRenderer skinned_; // creatures: skinned meshes drawn from bone palettes

    struct Uniforms {
        GLint viewProj, view, color, uvST, texture, lightDir, lightColor, ambient, fogColor, fog,
            lit, shadow, normalOffset, shadowMap, shadowTexel;
    };
    Uniforms lu_[2]{};
};

} // namespace app
