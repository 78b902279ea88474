#include "app/view_cull.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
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
    const std::vector<app::MeshCell> cells = {
        {0, 6, {}, 1}, {6, 3, {}, 1}, {9, 6, {}, 1}, {15, 3, {}, 1}, {18, 6, {}, 1}};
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
            [&](const app::MeshCell& m) { return c.visible[std::size_t(&m - cells.data())]; },
            [&](std::uint32_t first, std::uint32_t n) { runs.emplace_back(first, n); });
        EXPECT_EQ(runs, c.runs);
    }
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
