/*
 * Computes ground and road heights for a track, and places points on it. The racing line is the
 * base: the road's height profile samples the hills along it, and the terrain grid then blends
 * from that profile out to the open hills. Line, profile and grid are each built on first use and
 * kept, so later changes to the racing line or ground settings do not reach those already built.
 * Without a hills function the ground is flat at zero and neither grid nor profile is built.
 */
#include "game/scenes/track_def.h"

#include <algorithm>
#include <cmath>

using namespace engine;

// Points outside the grid are clamped to its border, so they get the height of the nearest edge.
float GroundGrid::heightAt(float x, float z) const {
    if (columns < 2 || rows < 2) return 0.0f;
    // The same triangles as the terrain collider: each cell split from its
    // (1, 0) corner to its (0, 1) corner.
    const float gx = std::clamp((x - origin.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
    const float gz = std::clamp((z - origin.y) / cellSize, 0.0f, static_cast<float>(rows - 1));
    // Stopping at the last cell keeps c + 1 inside the array: with 4 columns, gx = 3 gives c = 2
    // and fx = 1.
    const int c = std::min(static_cast<int>(gx), columns - 2);
    const int r = std::min(static_cast<int>(gz), rows - 2);
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    const auto at = [&](int cc, int rr) {
        return heights[static_cast<std::size_t>(rr) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(cc)];
    };
    const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
    // With fx = 0.25 and fz = 0.5 the sum is 0.75, so the triangle at h00 is used; above 1 the
    // heights are measured back from h11.
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

const Track& TrackDef::line() const {
    if (!line_) line_ = std::make_shared<const Track>(racingLine);
    return *line_;
}

const GroundGrid* TrackDef::grid() const {
    if (!ground.hills) return nullptr;
    if (grid_) return grid_.get();
    auto g = std::make_shared<GroundGrid>();
    g->cellSize = ground.cellSize;
    g->origin = ground.min;
    // Rounding up and adding one covers the far side: a width of 10 with cells of 4 gives 4
    // columns, the last at 12.
    g->columns = static_cast<int>(std::ceil((ground.max.x - ground.min.x) / ground.cellSize)) + 1;
    g->rows = static_cast<int>(std::ceil((ground.max.y - ground.min.y) / ground.cellSize)) + 1;
    g->heights.resize(static_cast<std::size_t>(g->columns) * static_cast<std::size_t>(g->rows));
    const Track& t = line();
    for (int r = 0; r < g->rows; ++r)
        for (int c = 0; c < g->columns; ++c) {
            const float x = ground.min.x + static_cast<float>(c) * ground.cellSize;
            const float z = ground.min.y + static_cast<float>(r) * ground.cellSize;
            const Vec3 p(x, 0.0f, z);
            const float s = t.distanceOf(p);
            const Vec3 centre = t.pointAt(s);
            const float fromCentre = glm::length(Vec2(p.x - centre.x, p.z - centre.z));
            const float road = courseHeightAt(s);
            auto smooth = [](float from, float to, float v) {
                const float k = std::clamp((v - from) / (to - from), 0.0f, 1.0f);
                return k * k * (3.0f - 2.0f * k);
            };
            // Out from the road's level to the hills, carved, and dipping
            // under the road itself.
            const float edge = ground.roadHalfWidth + ground.ditchWidth;
            float hill = ground.hills(x, z);
            if (ground.carve) hill = ground.carve(x, z, hill, fromCentre);
            // With half width 4, ditch 2 and blend 10, the ground keeps the road's level up to 6
            // from the centre, is halfway to the hill at 11 and all hill from 16.
            float h = road + (hill - road) * smooth(edge, edge + ground.blendWidth, fromCentre);
            // The full ditch depth applies under the whole road and fades out at the ditch's outer
            // edge, which keeps the terrain below the road strip.
            h -= ground.ditchDepth * (1.0f - smooth(ground.roadHalfWidth, edge, fromCentre));
            g->heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(g->columns) +
                       static_cast<std::size_t>(c)] = h;
        }
    grid_ = std::move(g);
    return grid_.get();
}

float TrackDef::heightAt(float x, float z) const {
    const GroundGrid* g = grid();
    return g ? g->heightAt(x, z) : 0.0f;
}

// Rounding up keeps segments no longer than roadSegment: a length of 100 with segments of 8 gives
// 13 points. A closed strip needs at least three.
int TrackDef::roadPoints() const {
    return std::max(3, static_cast<int>(std::ceil(line().length() / ground.roadSegment)));
}

// Interpolates linearly between the road points and wraps from the last to the first.
float TrackDef::courseHeightAt(float at) const {
    if (!ground.hills) return 0.0f;
    const Track& t = line();
    if (!profile_) {
        auto p = std::make_shared<std::vector<float>>();
        const int n = roadPoints();
        for (int i = 0; i < n; ++i) {
            const Vec3 c = t.pointAt(t.length() * static_cast<float>(i) / static_cast<float>(n));
            float h = ground.hills(c.x, c.z);
            if (ground.carve) h = ground.carve(c.x, c.z, h, 0.0f);
            p->push_back(h);
        }
        profile_ = std::move(p);
    }
    const std::vector<float>& p = *profile_;
    const float n = static_cast<float>(p.size());
    // fmod keeps the sign, so -10 on a line of 100 gives -0.1, which becomes 0.9 below. A zero
    // length gives NaN, which must not reach the integer cast.
    float u = std::fmod(at / t.length(), 1.0f);
    if (!std::isfinite(u)) u = 0.0f;
    if (u < 0.0f) u += 1.0f;
    const float f = u * n;
    // Adding 1 to a tiny negative u can round to exactly 1, which would index past the end.
    const std::size_t i = std::min(static_cast<std::size_t>(f), p.size() - 1);
    const float k = f - static_cast<float>(i);
    return p[i] + (p[(i + 1) % p.size()] - p[i]) * k;
}

float TrackDef::roadHeightAt(const Vec3& p, float at) const {
    if (!ground.hills) return 0.0f;
    // The road is a strip of quads between its points, each two triangles
    // (as the builder lays them): the height is the plane of the triangle
    // under p, looked for in the quads around `at`.
    const Track& t = line();
    const int n = roadPoints();
    const float step = t.length() / static_cast<float>(n);
    const float half = ground.roadHalfWidth;
    // Wraps i both ways (-1 becomes n - 1). Both sides take the centre's height, so the road is
    // level across.
    auto corner = [&](int i, float side) {
        const float a = step * static_cast<float>(((i % n) + n) % n);
        Vec3 c = t.pointAt(a) + t.rightAt(a) * (side * half);
        c.y = courseHeightAt(a);
        return c;
    };
    // The centre line's height stands if every triangle is degenerate.
    float best = -1e30f, height = courseHeightAt(at);
    const int centre = static_cast<int>(std::floor(at / step));
    for (int i = centre - 1; i <= centre + 1; ++i) {
        const Vec3 l0 = corner(i, -1.0f), r0 = corner(i, 1.0f), l1 = corner(i + 1, -1.0f),
                   r1 = corner(i + 1, 1.0f);
        for (const std::array<Vec3, 3>& tri :
             {std::array<Vec3, 3>{l0, r0, l1}, std::array<Vec3, 3>{r0, r1, l1}}) {
            const Vec2 a(tri[0].x, tri[0].z), b(tri[1].x, tri[1].z), c(tri[2].x, tri[2].z);
            const Vec2 q(p.x, p.z);
            const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::fabs(det) < 1e-9f) continue;
            const float u = ((q.x - a.x) * (c.y - a.y) - (c.x - a.x) * (q.y - a.y)) / det;
            const float v = ((b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y)) / det;
            // The triangle p is most inside of (all three weights >= 0 inside).
            const float inside = std::min({u, v, 1.0f - u - v});
            // Outside all the triangles the largest smallest weight is negative, and the nearest
            // fit's plane is extended to p.
            if (inside > best) {
                best = inside;
                height = tri[0].y + u * (tri[1].y - tri[0].y) + v * (tri[2].y - tri[0].y);
            }
        }
    }
    return height;
}

// The height is added to the road surface under the shifted point, replacing the line's own y.
Vec3 TrackDef::onTrack(float at, float lane, float height) const {
    const Track& t = line();
    Vec3 p = t.pointAt(at) + t.rightAt(at) * lane;
    p.y = roadHeightAt(p, at) + height;
    return p;
}
