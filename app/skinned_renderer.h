#pragma once
// Draws the scene's skinned meshes on the GPU: each object's bone palette
// and tint colours go into one buffer texture per view, and every object
// that shows the same mesh (at the same level of detail) with the same
// texture is one instanced draw, whatever its coat or silks.

#include "app/lit_program.h"

#include "engine/math/math.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class Mesh;
class Texture;
class SkinnedMeshRenderer;
} // namespace engine

namespace app {

class SkinnedRenderer {
  public:
    bool init();
    ~SkinnedRenderer();
    // Looks the scene's skinned meshes up once for every view of the frame.
    void beginFrame();
    using TextureLookup = std::function<GLuint(const std::shared_ptr<const engine::Texture>&)>;
    // Every enabled skinned mesh renderer the view sees, lit and fogged like
    // the rest of the scene. `texture` gives the GL name of an engine texture.
    // The see-through pass draws only objects whose material colour is less
    // than opaque (ghosts), blended and without writing depth.
    void draw(const SceneLight& light, bool seeThrough, const TextureLookup& texture);
    // Depth only from another point of view (a light's, for shadows), into a
    // map of `texelMetres` texels: binds its own program; the caller keeps
    // its framebuffer and depth state.
    void drawDepth(const engine::Mat4& viewProj, const engine::Vec3& eye, float texelMetres);
    // The view the levels of detail are chosen for (the camera and the height
    // of its viewport in pixels), until the next call.
    void setDetailView(const engine::Camera& camera, float viewportHeight);
    // Where the last drawDepth drew: a bounding sphere (centre, radius) each.
    const std::vector<engine::Vec4>& drawnSpheres() const { return drawnSpheres_; }
    // Frees the GPU copies of meshes nothing uses any more.
    void collectGarbage();
    // Whether each group goes to the driver as soon as it is drawn: a
    // software rasteriser's threads then shade the first creatures while the
    // driver is still skinning and binning the rest on this thread.
    void handOffInParts(bool on) { handOff_ = on; }

  private:
    struct GpuMesh {
        std::weak_ptr<engine::Mesh> mesh;
        std::uint64_t stamp = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::size_t bones = 1; // one past the highest bone a vertex names
    };
    struct InstanceData {
        engine::Mat4 model;
        float base; // first texel of this object's tints and palette
        float pad[3];
    };
    struct Group {
        GpuMesh* mesh = nullptr;
        std::shared_ptr<const engine::Texture> texture;
        float nearest = 0.0f;
        std::size_t first = 0;
        std::vector<InstanceData> instances;
    };

    // Groups what the view sees; for depth from the sun (`shadowTexel`, the
    // map's texel in metres, above 0) each creature takes the coarsest level
    // that strays from its surface by less than kShadowDeparture texels.
    bool prepare(const engine::Mat4& viewProj, const engine::Vec3& eye, bool seeThrough,
                 float shadowTexel);
    static constexpr float kShadowDeparture = 0.75f;
    void drawGroups(const TextureLookup* texture);
    GpuMesh* gpuMesh(const std::shared_ptr<engine::Mesh>& mesh);
    void setInstanceAttributes(std::size_t first);

    // A creature's distance in the usual view (see SkinnedMeshRenderer::Lod)
    // is lodPerMetre_ * its distance + lodBase_.
    float lodPerMetre_ = 1.0f, lodBase_ = 0.0f;
    bool handOff_ = false;
    GLuint litPrograms_[2] = {0, 0}; // without, with the shadow lookup
    LitUniforms litUniforms_[2];
    GLuint depthProgram_ = 0;
    GLuint instanceVbo_ = 0, paletteBuffer_ = 0, paletteTexture_ = 0, white_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::map<std::pair<std::uint64_t, const engine::Texture*>, Group> groups_;
    std::vector<Group*> order_;
    std::vector<engine::SkinnedMeshRenderer*> renderers_; // this frame's
    std::vector<InstanceData> instanceData_;
    std::vector<engine::Vec4> texels_;
    std::vector<engine::Vec4> drawnSpheres_;
};

} // namespace app
