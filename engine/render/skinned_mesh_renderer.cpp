/*
 * Stores a skinned mesh with its coarser levels and bone palette, picks the level to draw, and
 * poses vertices on the CPU. Posing blends the palette matrices by weight into one matrix per
 * vertex.
 */
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() {
    tints.fill(Color::white());
}

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh,
                                         std::shared_ptr<Material> material)
    : MeshRenderer(std::move(material)), mesh_(std::move(mesh)) {
    tints.fill(Color::white());
}

void SkinnedMeshRenderer::setSkinnedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
}

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::meshAt(float distance, float departure) const {
    const std::shared_ptr<Mesh>* best = &mesh_;
    // The last level that qualifies wins, so order matters: with levels from 10 and 30 metres, a
    // distance of 20 picks the first. Levels without a mesh are passed over.
    for (const Lod& l : lods_)
        if (l.mesh && (distance >= l.fromDistance || l.departure <= departure)) best = &l.mesh;
    return *best;
}

void SkinnedMeshRenderer::setPalette(const std::vector<Mat4>& palette) {
    palette_.assign(palette.begin(), palette.end());
}

void skinVertices(const Mesh& mesh, const std::vector<Mat4>& palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>* normals) {
    const auto& p = mesh.positions();
    const auto& n = mesh.normals();
    const auto& skin = mesh.skin();
    // Starting from the unposed data means that vertices skipped below still have valid output.
    positions.assign(p.begin(), p.end());
    if (normals) normals->assign(n.begin(), n.end());
    if (skin.size() != p.size()) return;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Mat4 m(0.0f);
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
            const float w = skin[i].weights[k];
            if (w <= 0.0f) continue;
            const std::size_t b = skin[i].bones[static_cast<std::size_t>(k)];
            // One weighted bone outside the palette leaves the whole vertex unposed, rather than
            // blended from partial weights.
            if (b >= palette.size()) {
                inside = false;
                break;
            }
            m += palette[b] * w;
        }
        if (!inside) continue;
        positions[i] = Vec3(m * Vec4(p[i], 1.0f));
        // The 3x3 part drops translation, and blending can change the length, hence the
        // normalizing.
        if (normals) (*normals)[i] = normalizeOrZero(glm::mat3(m) * n[i]);
    }
}

} // namespace engine
