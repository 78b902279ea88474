/*
 * Holds an object's mesh and materials and hands them out either shared or as private clones made
 * on first request. A flag beside each pointer records whether it is already a clone; the shared
 * setters clear it, so the next non-shared access clones again. The material list and its flags
 * keep equal length and are indexed together.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ownCopy_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (mesh_ && !ownCopy_) {
        mesh_ = mesh_->clone();
        ownCopy_ = true;
    }
    return mesh_;
}

MeshRenderer::MeshRenderer(std::shared_ptr<Material> material) {
    setSharedMaterial(std::move(material));
}

MeshRenderer::MeshRenderer(std::vector<std::shared_ptr<Material>> materials) {
    setSharedMaterials(std::move(materials));
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
        return;
    }
    // Replaces slot 0 alone; later slots keep their materials and their clone flags.
    materials_.front() = std::move(material);
    own_.front() = false;
}

std::shared_ptr<Material> MeshRenderer::ownCopy(std::size_t slot) {
    auto& m = materials_[slot];
    if (m && !own_[slot]) {
        m = m->clone();
        own_[slot] = true;
    }
    return m;
}

std::shared_ptr<Material> MeshRenderer::material() {
    return materials_.empty() ? nullptr : ownCopy(0);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        ownCopy(i);
    return materials_;
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    // The result is a reference, so the null case needs a pointer that outlives the call.
    static const std::shared_ptr<Mesh> none;
    const std::uint32_t stamp = gameObject().componentsStamp();
    // Compare stamps before touching the cached pointer, which may be stale once components
    // change. A failed lookup is cached too.
    if (filterStamp_ != stamp) {
        filter_ = gameObject().getComponent<MeshFilter>();
        filterStamp_ = stamp;
    }
    return filter_ ? filter_->sharedMesh() : none;
}

} // namespace engine
