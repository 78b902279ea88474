#pragma once
// A mesh that bends with a skeleton. The renderer holds its own mesh (and
// coarser levels of detail for distance), the bone palette the animation
// writes every frame, and the tint colours its vertices pick by slot. It has
// no MeshFilter: the rigid path never sees it, the skinned path draws it.
//
// The palette is in the mesh's own space: entry i takes a vertex from the
// bind pose to bone i's current pose (the bone's matrix times its inverse
// bind matrix). An empty palette draws the mesh as it was built.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
  public:
    // Most bones one palette may carry; more are ignored by the renderer.
    static constexpr std::size_t kMaxBones = 64;

    SkinnedMeshRenderer();
    SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    // Every live skinned renderer, enabled or not, in no set order.
    template <class F> static void forEachLive(F&& f) {
        Registry<SkinnedMeshRenderer>::forEach(std::forward<F>(f));
    }

    // The full mesh (level 0).
    const std::shared_ptr<Mesh>& skinnedMesh() const { return mesh_; }
    void setSkinnedMesh(std::shared_ptr<Mesh> mesh);

    // Coarser versions of the same surface (same skeleton, same slots),
    // each used from its distance in metres on; distances rise. A distance is
    // as seen in the game's usual view, 720 pixels high at 60 degrees, which
    // shows kLodFocalPixels pixels to the metre at a metre away (360 / tan 30
    // degrees); a renderer scales it for views that show more or fewer.
    static constexpr float kLodFocalPixels = 623.5f;
    struct Lod {
        std::shared_ptr<Mesh> mesh;
        float fromDistance = 0.0f;
        // The most it strays from the full surface, in the mesh's units
        // (unknown unless given: then it is chosen by distance alone).
        float departure = std::numeric_limits<float>::infinity();
    };
    void setLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
    const std::vector<Lod>& lods() const { return lods_; }
    // The mesh to draw seen from `distance` metres, or a coarser one that
    // strays from the full surface by no more than `departure` metres (where
    // the detail cannot show, as in a shadow map of coarse texels).
    const std::shared_ptr<Mesh>& meshAt(float distance, float departure = 0.0f) const;

    void setPalette(const std::vector<Mat4>& palette);
    const std::vector<Mat4>& palette() const { return palette_; }

    // One colour per tint slot; the material's colour multiplies them all.
    std::array<Color, Mesh::kTintSlots> tints{};
    void setTint(int slot, const Color& c) {
        if (slot >= 0 && slot < Mesh::kTintSlots) tints[static_cast<std::size_t>(slot)] = c;
    }

    // Grows the mesh's bounds for culling, since limbs swing out of them.
    float boundsMargin = 0.35f;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Lod> lods_;
    std::vector<Mat4> palette_;
    Registry<SkinnedMeshRenderer>::Entry listedSkinned_{this};
};

// Skins on the CPU what the GPU skins: each vertex of `mesh` (and, when
// asked, its normal) through the weighted palette. Vertices of a mesh
// without skin, or with bones past the palette, stay where they are.
void skinVertices(const Mesh& mesh, const std::vector<Mat4>& palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>* normals = nullptr);

} // namespace engine
