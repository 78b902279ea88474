/*
 * Tests spheres against a view and cuts a large mesh into patches that can be culled and drawn at
 * different detail. splitIntoCells reorders the index buffer so that each patch is one contiguous
 * run, then addCoarserLevels appends simplified copies behind those runs and records them in the
 * cells. levelAt later picks one of the recorded runs by distance. The index buffer and the cells
 * must stay together, since the cells hold offsets into it.
 */
#include "app/view_cull.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

namespace app {

// Each plane is the matrix's fourth row plus or minus another row; the transpose makes rows
// reachable as glm columns. This follows from the clip test -w <= x, y, z <= w, so the planes face
// inwards.
Frustum::Frustum(const engine::Mat4& m) {
    const engine::Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Dividing by the normal's length makes a plane's result a true distance, which visible()
    // needs to compare it with a radius.
    for (auto& p : planes)
        p /= glm::length(engine::Vec3(p));
}

// Rejects a sphere only when it lies wholly behind one plane. One near a corner can be outside the
// view and still pass, which costs a draw but never loses something visible.
bool Frustum::visible(const engine::Vec3& c, float r) const {
    for (const auto& p : planes)
        if (glm::dot(engine::Vec3(p), c) + p.w < -r) return false;
    return true;
}

// The first three columns are where the model's axes end up, so their lengths are the scales; a
// mirrored axis still counts as positive.
float largestScale(const engine::Mat4& model) {
    return std::max({glm::length(engine::Vec3(model[0])), glm::length(engine::Vec3(model[1])),
                     glm::length(engine::Vec3(model[2]))});
}

std::vector<MeshCell> splitIntoCells(const std::vector<engine::Vec3>& positions,
                                     std::vector<std::uint32_t>& indices, float cellSize,
                                     int maxPerSide) {
    const std::size_t triangles = indices.size() / 3;
    // With nothing to sort, the indices are left untouched.
    if (triangles == 0 || positions.empty()) return {};
    engine::Vec2 lo(INFINITY), hi(-INFINITY);
    for (const engine::Vec3& p : positions) {
        lo = glm::min(lo, engine::Vec2(p.x, p.z));
        hi = glm::max(hi, engine::Vec2(p.x, p.z));
    }
    // The floor keeps a flat or single-point mesh from giving a zero cell size. In these 2D
    // vectors y holds the mesh's z.
    const engine::Vec2 extent = glm::max(hi - lo, engine::Vec2(1e-3f));
    const int sides = std::max(1, maxPerSide);
    // Cells grow when the limit would be exceeded: an extent of 100 x 30 with cellSize 20 and
    // maxPerSide 4 gives size 25, so 4 x 2 cells.
    const float size = std::max({cellSize, extent.x / float(sides), extent.y / float(sides)});
    const int nx = std::clamp(int(std::ceil(extent.x / size)), 1, sides);
    const int nz = std::clamp(int(std::ceil(extent.y / size)), 1, sides);
    // Each triangle goes where its centre lies.
    std::vector<int> cellOf(triangles);
    // Counts are stored one slot late so the running sum turns them into start offsets: cells of
    // 2, 0 and 3 triangles give 0, 2, 2, 5.
    std::vector<std::uint32_t> perCell(std::size_t(nx * nz) + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        engine::Vec3 c(0.0f);
        for (int k = 0; k < 3; ++k)
            c += positions[indices[t * 3 + std::size_t(k)]];
        c /= 3.0f;
        // A centre on the far edge would land one past the last cell, hence the clamp.
        const int cx = std::clamp(int((c.x - lo.x) / size), 0, nx - 1);
        const int cz = std::clamp(int((c.z - lo.y) / size), 0, nz - 1);
        cellOf[t] = cz * nx + cx;
        ++perCell[std::size_t(cellOf[t]) + 1];
    }
    for (std::size_t i = 1; i < perCell.size(); ++i)
        perCell[i] += perCell[i - 1];
    std::vector<std::uint32_t> sorted(indices.size());
    // A separate write position per cell, because perCell must keep the starts for building the
    // cells below. Triangles keep their relative order within a cell.
    std::vector<std::uint32_t> next(perCell.begin(), perCell.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t at = next[std::size_t(cellOf[t])]++;
        for (std::size_t k = 0; k < 3; ++k)
            sorted[at * 3 + k] = indices[t * 3 + k];
    }
    // A trailing partial triangle (never valid) is dropped with the rest.
    indices = std::move(sorted);

    std::vector<MeshCell> cells;
    for (int i = 0; i < nx * nz; ++i) {
        const std::uint32_t from = perCell[std::size_t(i)], to = perCell[std::size_t(i) + 1];
        if (from == to) continue;
        engine::Vec3 a(INFINITY), b(-INFINITY);
        for (std::uint32_t k = from * 3; k < to * 3; ++k) {
            a = glm::min(a, positions[indices[k]]);
            b = glm::max(b, positions[indices[k]]);
        }
        // The sphere encloses the patch's bounding box: the box's middle and half its diagonal.
        // Offsets are converted from triangles to indices.
        cells.push_back({from * 3, (to - from) * 3, (a + b) * 0.5f, glm::length(b - a) * 0.5f, {}});
    }
    return cells;
}

void addCoarserLevels(const std::vector<engine::Vec3>& positions,
                      std::vector<std::uint32_t>& indices, std::vector<MeshCell>& cells) {
    // Each patch is simplified on its own vertices: its open edges, where it
    // meets its neighbours, are then the border meshoptimizer keeps.
    std::vector<std::uint32_t> localOf(positions.size(), UINT32_MAX), global, local, out;
    std::vector<engine::Vec3> at;
    std::vector<std::vector<std::uint32_t>> levels[std::size(kGroundLevels)];
    // Needs cells with at least one index each, as splitIntoCells returns them, because at[0] is
    // read below.
    for (MeshCell& cell : cells) {
        global.clear();
        local.clear();
        at.clear();
        for (std::uint32_t k = cell.first; k < cell.first + cell.count; ++k) {
            const std::uint32_t v = indices[k];
            if (localOf[v] == UINT32_MAX) {
                localOf[v] = std::uint32_t(global.size());
                global.push_back(v);
                at.push_back(positions[v]);
            }
            local.push_back(localOf[v]);
        }
        // Resets just the entries this patch used, so the cost follows the patch's size and not
        // the whole mesh's.
        for (std::uint32_t v : global)
            localOf[v] = UINT32_MAX;
        const float scale = meshopt_simplifyScale(&at[0].x, at.size(), sizeof(engine::Vec3));
        // Each level is simplified from the one before, which costs a fraction
        // of starting from the full patch; its own share of the error is what
        // its stray may add to the finer level's.
        float strayed = 0.0f;
        for (std::size_t l = 0; l < std::size(kGroundLevels); ++l) {
            // The budgets add up to the level's limit: 0.05, then 0.1 - 0.05 = 0.05, then 0.2 -
            // 0.1 = 0.1.
            const float error = kGroundLevels[l].error - strayed;
            strayed = kGroundLevels[l].error;
            // meshopt_simplify may write as many indices as it is given, so the room must exist
            // before the call. The target count of 0 leaves the error as the limit, and dividing
            // by scale turns mesh units into the relative error it expects.
            out.resize(local.size());
            out.resize(meshopt_simplify(
                out.data(), local.data(), local.size(), &at[0].x, at.size(), sizeof(engine::Vec3),
                0, scale > 0.0f ? error / scale : 0.0f, meshopt_SimplifyLockBorder));
            // One entry per cell, even if empty, so level[c] below matches cells[c].
            std::vector<std::uint32_t>& level = levels[l].emplace_back();
            for (std::uint32_t v : out)
                level.push_back(global[v]);
            local.swap(out);
        }
    }
    for (const auto& level : levels)
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The run's start is the buffer's current end, so it must be recorded before the
            // insert.
            cells[c].coarser.push_back(
                {std::uint32_t(indices.size()), std::uint32_t(level[c].size())});
            indices.insert(indices.end(), level[c].begin(), level[c].end());
        }
}

// Thresholds rise, so the last match wins: at distance 100 both 40 and 80 match and the second
// level is taken. A level simplified to nothing is passed over, leaving the finer run.
IndexRun levelAt(const MeshCell& cell, float distance) {
    IndexRun run{cell.first, cell.count};
    for (std::size_t l = 0; l < cell.coarser.size() && l < std::size(kGroundLevels); ++l)
        if (distance >= kGroundLevels[l].from && cell.coarser[l].count) run = cell.coarser[l];
    return run;
}

} // namespace app
