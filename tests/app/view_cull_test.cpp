#include "app/view_cull.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// A flat grid of `n` x `n` squares of `cell` metres, two triangles each.
void grid(int n, float cell, std::vector<engine::Vec3>& pos, std::vector<std::uint32_t>& idx) {
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            pos.emplace_back(float(c) * cell, 0.1f * float(c % 3), float(r) * cell);
    auto at = [n](int c, int r) { return std::uint32_t(r * (n + 1) + c); };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            idx.insert(idx.end(), {at(c, r), at(c, r + 1), at(c + 1, r), at(c + 1, r), at(c, r + 1),
                                   at(c + 1, r + 1)});
}

std::vector<std::array<std::uint32_t, 3>> triangles(const std::vector<std::uint32_t>& idx) {
    std::vector<std::array<std::uint32_t, 3>> t;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
        t.push_back({idx[i], idx[i + 1], idx[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

TEST(MeshCells, EveryTriangleLandsOnceInACellWhoseSphereHoldsIt) {
    std::vector<engine::Vec3> pos;
    std::vector<std::uint32_t> idx;
    grid(40, 5.0f, pos, idx); // 200 m a side
    const auto before = triangles(idx);
    auto cut = idx;
    const auto cells = app::splitIntoCells(pos, cut, 32.0f, 16);
    // 200 m in cells of at least 32 m: 7 x 7 cells, each with triangles.
    EXPECT_EQ(cells.size(), 49u);
    // Same triangles, windings kept, none lost or repeated.
    EXPECT_EQ(triangles(cut), before);
    std::uint32_t next = 0;
    for (const app::MeshCell& c : cells) {
        EXPECT_EQ(c.first, next); // in order, back to back
        next += c.count;
        for (std::uint32_t k = c.first; k < c.first + c.count; ++k)
            EXPECT_LE(glm::distance(pos[cut[k]], c.centre), c.radius + 1e-3f);
    }
    EXPECT_EQ(next, cut.size());

    // A huge mesh keeps to the cap of cells per side.
    auto again = idx;
    EXPECT_EQ(app::splitIntoCells(pos, again, 1.0f, 4).size(), 16u);
}

TEST(MeshCells, NeighbouringVisibleCellsJoinIntoOneDraw) {
    const std::vector<app::MeshCell> cells = {{0, 6, {}, 1, {}},
                                              {6, 3, {}, 1, {}},
                                              {9, 6, {}, 1, {}},
                                              {15, 3, {}, 1, {}},
                                              {18, 6, {}, 1, {}}};
    struct Case {
        std::vector<bool> visible;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    };
    const Case cases[] = {
        {{true, true, true, true, true}, {{0, 24}}},
        {{false, false, false, false, false}, {}},
        {{true, false, true, true, false}, {{0, 6}, {9, 9}}},
        {{false, true, false, false, true}, {{6, 3}, {18, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        app::forVisibleRuns(
            cells,
            [&](const app::MeshCell& m) {
                return c.visible[std::size_t(&m - cells.data())] ? app::IndexRun{m.first, m.count}
                                                                 : app::IndexRun{};
            },
            [&](std::uint32_t first, std::uint32_t n) { runs.emplace_back(first, n); });
        EXPECT_EQ(runs, c.runs);
    }
}

// Edges used by exactly one triangle: the mesh's open border, or its cracks.
std::set<std::pair<std::uint32_t, std::uint32_t>> openEdges(const std::vector<std::uint32_t>& idx) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = idx[t + k], b = idx[t + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::set<std::pair<std::uint32_t, std::uint32_t>> open;
    for (const auto& [edge, n] : uses)
        if (n == 1) open.insert(edge);
    return open;
}

TEST(MeshCells, FarLevelsHaveFewerTrianglesAndMeetTheirNeighboursWithoutCracks) {
    // Rolling hills on a 2.5 m grid, 160 m a side, cut as the ground is.
    std::vector<engine::Vec3> pos;
    std::vector<std::uint32_t> idx;
    grid(64, 2.5f, pos, idx);
    for (engine::Vec3& p : pos)
        p.y = 3.0f * std::sin(p.x * 0.05f) * std::cos(p.z * 0.04f);
    const auto border = openEdges(idx);
    auto buffer = idx;
    auto cells = app::splitIntoCells(pos, buffer, 32.0f, 16);
    const std::size_t full = buffer.size();
    app::addCoarserLevels(pos, buffer, cells);

    std::uint32_t next = std::uint32_t(full);
    for (const app::MeshCell& c : cells) {
        ASSERT_EQ(c.coarser.size(), std::size(app::kGroundLevels));
        std::uint32_t finer = c.count;
        for (const app::IndexRun& r : c.coarser) {
            EXPECT_LE(r.count, finer);
            EXPECT_GT(r.count, 0u);
            finer = r.count;
        }
        // Coarser than a third of the full patch where it is seen from afar.
        EXPECT_LT(c.coarser.back().count * 3, c.count);
    }
    // Level by level, cell by cell, right after the full detail.
    for (std::size_t l = 0; l < std::size(app::kGroundLevels); ++l)
        for (const app::MeshCell& c : cells) {
            EXPECT_EQ(c.coarser[l].first, next);
            next += c.coarser[l].count;
        }
    EXPECT_EQ(next, buffer.size());

    // Any mix of levels across the cells leaves only the grid's own border open.
    for (unsigned seed = 0; seed < 4; ++seed) {
        std::vector<std::uint32_t> mixed;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t level = (c * 7 + seed * 3 + c / 5) % (cells[c].coarser.size() + 1);
            const app::IndexRun r = level == 0 ? app::IndexRun{cells[c].first, cells[c].count}
                                               : cells[c].coarser[level - 1];
            mixed.insert(mixed.end(), buffer.begin() + r.first, buffer.begin() + r.first + r.count);
        }
        EXPECT_EQ(openEdges(mixed), border) << "seed " << seed;
    }

    // The level follows the patch's distance.
    const app::MeshCell& c = cells.front();
    EXPECT_EQ(app::levelAt(c, 0.0f).first, c.first);
    EXPECT_EQ(app::levelAt(c, app::kGroundLevels[0].from - 0.1f).first, c.first);
    EXPECT_EQ(app::levelAt(c, app::kGroundLevels[0].from).first, c.coarser[0].first);
    EXPECT_EQ(app::levelAt(c, 1e6f).first, c.coarser.back().first);
}

TEST(Frustum, KeepsSpheresThatTouchTheViewAndDropsThoseBehindOrBeside) {
    const engine::Mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
    const engine::Mat4 view =
        glm::lookAt(engine::Vec3(0.0f), engine::Vec3(0, 0, -1), engine::Vec3(0, 1, 0));
    const app::Frustum f(proj * view);
    EXPECT_TRUE(f.visible({0, 0, -50}, 1.0f));     // ahead
    EXPECT_FALSE(f.visible({0, 0, 50}, 1.0f));     // behind
    EXPECT_TRUE(f.visible({0, 0, 2}, 3.0f));       // behind, but reaching past the eye
    EXPECT_FALSE(f.visible({200, 0, -50}, 10.0f)); // far to the right
    EXPECT_FALSE(f.visible({0, 0, -600}, 50.0f));  // past the far plane
}
