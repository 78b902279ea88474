#pragma once
// What an object draws: MeshFilter holds its mesh, MeshRenderer its
// materials. Both share by default; the non-"shared" accessors hand out a
// private copy the first time, so changing it leaves every other user alone.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/registry.h"

namespace engine {

class MeshFilter : public Component {
  public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own copy, made on the first call (null without a mesh).
    // Afterwards sharedMesh() reads that copy too.
    const std::shared_ptr<Mesh>& mesh();

  private:
    std::shared_ptr<Mesh> mesh_;
    bool ownCopy_ = false;
};

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    // Every live renderer (skinned ones too), enabled or not, in no set order.
    template <class F> static void forEachLive(F&& f) {
        Registry<MeshRenderer>::forEach(std::forward<F>(f));
    }
    explicit MeshRenderer(std::shared_ptr<Material> material);
    explicit MeshRenderer(std::vector<std::shared_ptr<Material>> materials);

    // Slots may be null: a renderer draws nothing with an empty slot.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::size_t materialCount() const { return materials_.size(); }
    // The first slot (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of the first material, made on the first call
    // and kept in the slot; null when there is no material.
    std::shared_ptr<Material> material();
    // Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    // The mesh drawn: the one on this object's MeshFilter (null without one).
    // The renderer draws every frame: the filter found is kept until the
    // object's components change.
    const std::shared_ptr<Mesh>& sharedMesh() const;

  private:
    std::shared_ptr<Material> ownCopy(std::size_t slot);

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_; // slot holds this renderer's copy
    // The object's filter as of its components stamp (0: not looked up; an
    // attached renderer has already moved the stamp on).
    mutable const MeshFilter* filter_ = nullptr;
    mutable std::uint32_t filterStamp_ = 0;
    Registry<MeshRenderer>::Entry listed_{this};
};

} // namespace engine
