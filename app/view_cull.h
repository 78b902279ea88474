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

// A run of a mesh's index buffer whose triangles lie together on the ground
// (xz), with a sphere round them in the mesh's own space.
struct MeshCell {
    std::uint32_t first = 0, count = 0; // indices
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
};

// Sorts the triangles of `indices` into a grid of square cells about
// `cellSize` metres a side (at most `maxPerSide` along either axis), cell by
// cell, row by row, and returns the non-empty cells in that order. Every
// triangle stays, once; its winding is kept.
std::vector<MeshCell> splitIntoCells(const std::vector<engine::Vec3>& positions,
                                     std::vector<std::uint32_t>& indices, float cellSize,
                                     int maxPerSide);

// Calls draw(first, count) once per run of neighbouring cells that `visible`
// keeps: neighbours in the buffer join into one draw.
template <class Visible, class Draw>
void forVisibleRuns(const std::vector<MeshCell>& cells, Visible&& visible, Draw&& draw) {
    std::uint32_t first = 0, count = 0;
    for (const MeshCell& c : cells) {
        if (!visible(c)) continue;
        if (count && first + count == c.first) {
            count += c.count;
            continue;
        }
        if (count) draw(first, count);
        first = c.first;
        count = c.count;
    }
    if (count) draw(first, count);
}

} // namespace app
