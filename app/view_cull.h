#pragma once
// Culling helpers shared by the renderers (no GL): the planes of a view
// and the patches a ground-sized mesh is cut into, so the part of the
// ground behind the camera costs no vertex work.

#include "engine/math/math.h"

#include <cstdint>
#include <vector>

namespace app {

// The six planes of a view-projection matrix, for sphere tests.
struct Frustum {
    engine::Vec4 planes[6];
    explicit Frustum(const engine::Mat4& viewProj);
    bool visible(const engine::Vec3& centre, float radius) const;
};

// The largest scale a model matrix gives any axis: a bounding radius times
// it bounds the transformed shape.
float largestScale(const engine::Mat4& model);

// A stretch of a mesh's index buffer.
struct IndexRun {
    std::uint32_t first = 0, count = 0; // indices
};

// A run of a mesh's index buffer whose triangles lie together on the ground
// (xz), with a sphere round them in the mesh's own space.
struct MeshCell {
    std::uint32_t first = 0, count = 0; // indices, at full detail
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
    // The same patch simplified for seeing from further off, one run per
    // level of kGroundLevels; empty when the patch was never simplified.
    std::vector<IndexRun> coarser;
};

// Sorts the triangles of `indices` into a grid of square cells about
// `cellSize` metres a side (at most `maxPerSide` along either axis), cell by
// cell, row by row, and returns the non-empty cells in that order. Every
// triangle stays, once; its winding is kept.
std::vector<MeshCell> splitIntoCells(const std::vector<engine::Vec3>& positions,
                                     std::vector<std::uint32_t>& indices, float cellSize,
                                     int maxPerSide);

// Far ground is drawn from fewer, larger triangles: from `from` metres off
// (the patch's nearest point), a patch is drawn simplified so that its shape
// strays at most `error` metres from the full one, under a pixel at the
// full window's resolution from there (both in the mesh's own units: metres
// for a mesh drawn at its own size). Far off, the rasteriser's cost is
// mostly the count of tiny triangles, not the pixels.
struct GroundLevel {
    float from, error;
};
inline constexpr GroundLevel kGroundLevels[] = {{40.0f, 0.05f}, {80.0f, 0.1f}, {150.0f, 0.2f}};

// Appends each cell's coarser levels (kGroundLevels) to `indices`, level by
// level and within a level cell by cell, so neighbours of one level stay
// neighbours in the buffer. A patch keeps its edges as they are, so
// neighbouring patches at different levels meet without cracks.
void addCoarserLevels(const std::vector<engine::Vec3>& positions,
                      std::vector<std::uint32_t>& indices, std::vector<MeshCell>& cells);

// The run to draw for a cell whose nearest point is `distance` away, in the
// mesh's own units (metres for a mesh drawn at its own size).
IndexRun levelAt(const MeshCell& cell, float distance);

// Calls draw(first, count) once per run of neighbouring cells: pick(cell)
// gives the run to draw for it (a count of 0 skips it), and runs that are
// neighbours in the buffer join into one.
template <class Pick, class Draw>
void forVisibleRuns(const std::vector<MeshCell>& cells, Pick&& pick, Draw&& draw) {
    std::uint32_t first = 0, count = 0;
    for (const MeshCell& c : cells) {
        const IndexRun run = pick(c);
        if (run.count == 0) continue;
        if (count && first + count == run.first) {
            count += run.count;
            continue;
        }
        if (count) draw(first, count);
        first = run.first;
        count = run.count;
    }
    if (count) draw(first, count);
}

} // namespace app
