/*
 * Turns a creature described as blended cones and ellipsoids on bones into a skinned mesh with
 * coarser levels. The parts are posed in model space and merged into one signed field, negative
 * inside, which is sampled on a grid and meshed with one vertex per crossed cell. Those vertices
 * are pulled onto the field's zero set, then given normals, bone weights, tints and pattern
 * coordinates by measuring the same parts again. Simplification comes last, so each level inherits
 * finished vertices.
 */
#include "game/content/creature_mesh.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <meshoptimizer.h>
#include <numbers>
#include <unordered_map>

using namespace engine;

namespace content {

namespace {

// A part placed in the build pose's model space, ready to measure.
struct Placed {
    ShapePart::Kind kind;
    // Indices into the build skeleton, both valid once placed; boneB equals boneA when the part
    // names no usable second bone.
    int boneA, boneB;
    Vec3 a, b; // cone ends, or the ellipsoid's centre in a
    Vec3 ab;   // b - a
    float abLen2;
    float ra, rb;
    Vec3 radii;
    // Holds a transposed rotation, which is its inverse, so distances keep their length in the
    // ellipsoid's axes.
    glm::mat3 toLocal; // ellipsoid: model to its own axes
    float blend;
    int tint;
    Vec3 sphereCentre; // bounds, for skipping far parts
    float sphereRadius;
};

// Projects q onto the axis, clamps to the ends and subtracts the radius interpolated there. With
// ends (0,0,0) and (0,2,0), radii 1 and 0.5, the point (3,1,0) gives h = 0.5 and 3 - 0.75 = 2.25.
// A cone of no length acts as a sphere of radius ra.
float coneDistance(const Placed& p, const Vec3& q, float* along = nullptr) {
    const Vec3 pa = q - p.a;
    const float h = p.abLen2 > 0.0f ? std::clamp(glm::dot(pa, p.ab) / p.abLen2, 0.0f, 1.0f) : 0.0f;
    if (along) *along = h;
    return glm::length(pa - p.ab * h) - (p.ra + (p.rb - p.ra) * h);
}

// An estimate, not the exact distance, though its sign is right. With radii (2,1,1) the point
// (4,0,0) gives k0 = 2 and k1 = 1, hence 2, which is exact on an axis.
float ellipsoidDistance(const Placed& p, const Vec3& q) {
    const Vec3 l = p.toLocal * (q - p.a);
    const float k0 = glm::length(l / p.radii);
    const float k1 = glm::length(l / (p.radii * p.radii));
    // At the centre both lengths vanish and the quotient would be 0/0; the nearest surface there
    // is the smallest radius away.
    if (k1 < 1e-8f) return -std::min({p.radii.x, p.radii.y, p.radii.z});
    return k0 * (k0 - 1.0f) / k1;
}

// An ellipsoid reports 0 along, so in skinning its whole weight goes to boneA.
float partDistance(const Placed& p, const Vec3& q, float* along = nullptr) {
    if (along) *along = 0.0f;
    return p.kind == ShapePart::Kind::Cone ? coneDistance(p, q, along) : ellipsoidDistance(p, q);
}

float smoothMin(float a, float b, float k) {
    if (k <= 0.0f) return std::min(a, b);
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// The union of the parts, folded in list order, each part joining with its own blend; the first
// part's blend has no effect on the fold. Smooth minima are not associative, so reordering parts
// can change the shape slightly.
struct Field {
    std::vector<Placed> parts;
    bool flatSoles = true;
    float operator()(const Vec3& q) const {
        float f = 1e9f;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Placed& p = parts[i];
            // A part farther than the blend radius beyond the surface so far
            // cannot change it.
            if (i > 0 && glm::distance(q, p.sphereCentre) - p.sphereRadius >= f + p.blend) continue;
            const float d = partDistance(p, q);
            f = i == 0 ? d : smoothMin(f, d, p.blend);
        }
        // Cuts the body with the half-space y >= 0: at y = -0.1 the value is at least 0.1, which
        // is outside, whatever the parts say.
        if (flatSoles) f = std::max(f, -q.y);
        return f;
    }
    // Central differences at a cost of six field evaluations. The result points outward, where the
    // field grows, and is not of unit length.
    Vec3 gradient(const Vec3& q, float h) const {
        const Vec3 g{(*this)(q + Vec3(h, 0, 0)) - (*this)(q - Vec3(h, 0, 0)),
                     (*this)(q + Vec3(0, h, 0)) - (*this)(q - Vec3(0, h, 0)),
                     (*this)(q + Vec3(0, 0, h)) - (*this)(q - Vec3(0, 0, h))};
        return g / (2.0f * h);
    }
};

// Where a spot at `from` lands when moved along `dir` onto the surface and
// sunk by `sink` of its radius along `dir` back in (in the model's space as
// built). A spot that meets no surface within half a metre stays put.
Vec3 ontoSurface(const Field& field, const Vec3& from, const Vec3& dir, const Vec3& radii,
                 float sink, float cell) {
    // The march is in half cells, so a layer thinner than that can be stepped over. The reach is a
    // true length only if dir has unit length, which the caller sees to.
    const float step = cell * 0.5f, reach = 0.5f;
    const bool inside = field(from) < 0.0f;
    const Vec3 towards = inside ? dir : -dir; // towards the surface
    float lo = 0.0f;
    for (float t = step; t <= reach; t += step) {
        if ((field(from + towards * t) < 0.0f) != inside) {
            float hi = t;
            // Bisects the bracket: lo stays on the starting side, hi on the far side. Twenty
            // halvings shrink half a cell to about a millionth of that.
            for (int i = 0; i < 20; ++i) {
                const float mid = (lo + hi) * 0.5f;
                ((field(from + towards * mid) < 0.0f) == inside ? lo : hi) = mid;
            }
            // The spot's radius weighed along dir. Radii (0.03, 0.02, 0.01) with dir (0,0,1) give
            // 0.01, so a sink of 0.5 moves the spot back by 0.005.
            const float r = std::abs(glm::dot(radii, glm::abs(dir)));
            return from + towards * hi - dir * (sink * r);
        }
        lo = t;
    }
    return from;
}

// Copies the skeleton with the given pose as its bind pose. Bones keep their order, so parent and
// part indices still hold; bones beyond the end of a short pose keep their old bind.
Skeleton rebind(const Skeleton& s, const Pose& pose) {
    Skeleton out(s.name());
    for (std::size_t i = 0; i < s.boneCount(); ++i) {
        const BonePose& p = i < pose.size() ? pose[i] : s.bone(i).bind;
        out.addBone(s.bone(i).name, s.bone(i).parent, p.position, p.rotation);
    }
    return out;
}

// Drops the vertices the triangles no longer use, keeping every channel.
std::shared_ptr<Mesh> compact(const std::string& name, const Mesh& src,
                              std::vector<std::uint32_t> indices) {
    std::vector<std::uint32_t> remap(src.vertexCount());
    // Numbers the vertices in the order the triangles first use them and returns how many are
    // used; unused ones are marked ~0u. Every channel of src must be filled, as all are read
    // below.
    const std::size_t n = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(),
                                                           indices.size(), src.vertexCount());
    std::vector<Vec3> p(n), nn(n);
    std::vector<Vec2> uv(n);
    std::vector<SkinWeights> skin(n);
    std::vector<std::uint8_t> tints(n);
    for (std::size_t i = 0; i < src.vertexCount(); ++i) {
        const std::uint32_t r = remap[i];
        if (r == ~0u) continue;
        p[r] = src.positions()[i];
        nn[r] = src.normals()[i];
        uv[r] = src.uvs()[i];
        skin[r] = src.skin()[i];
        tints[r] = src.tints()[i];
    }
    // The triangles still hold the old numbers and must be translated before the new mesh takes
    // them.
    for (std::uint32_t& i : indices)
        i = remap[i];
    auto m = std::make_shared<Mesh>(name);
    m->set(std::move(p), std::move(nn), std::move(uv), std::move(indices));
    m->setSkin(std::move(skin));
    m->setTints(std::move(tints));
    return m;
}

} // namespace

// Counts connected pieces with a union-find over the triangles' vertices, and the edges used an
// odd number of times. A lone triangle gives one piece and three open edges; a closed tetrahedron
// gives one piece and none.
SurfaceCheck checkSurface(const Mesh& mesh) {
    SurfaceCheck out;
    const auto& idx = mesh.indices();
    std::vector<std::uint32_t> parent(mesh.vertexCount());
    for (std::uint32_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    auto root = [&](std::uint32_t v) {
        // Path halving: each step hooks a vertex to its grandparent, which keeps later lookups
        // short.
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::unordered_map<std::uint64_t, int> edges;
    edges.reserve(idx.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = idx[t + std::size_t(e)], b = idx[t + std::size_t((e + 1) % 3)];
            parent[root(a)] = root(b);
            // Smaller index in the high half, so edge 5-2 and edge 2-5 from neighbouring triangles
            // share one key.
            const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            ++edges[key];
        }
    std::vector<bool> used(mesh.vertexCount(), false), isRoot(mesh.vertexCount(), false);
    // Vertices that no triangle uses are their own roots and would otherwise count as pieces.
    for (std::uint32_t i : idx)
        used[i] = true;
    for (std::uint32_t v = 0; v < used.size(); ++v)
        if (used[v] && !isRoot[root(v)]) {
            isRoot[root(v)] = true;
            ++out.components;
        }
    for (const auto& [key, count] : edges)
        if (count % 2 != 0) ++out.openEdges;
    return out;
}

// A null pose means the definition's bind pose, for the build and for the pattern alike. The
// returned skeleton is bound in the build pose, the one the vertices are measured in.
CreatureMesh buildCreature(const ShapeDef& def, const Pose* posePtr, const Pose* uvPosePtr) {
    const auto started = std::chrono::steady_clock::now();
    CreatureMesh out;
    const Pose rest = def.skeleton.bindPose();
    const Pose& pose = posePtr ? *posePtr : rest;
    out.skeleton = rebind(def.skeleton, pose);
    std::vector<Mat4> model, uvModel;
    out.skeleton.modelMatrices(out.skeleton.bindPose(), model);
    def.skeleton.modelMatrices(uvPosePtr ? *uvPosePtr : rest, uvModel);
    const int bones = static_cast<int>(model.size());

    Field field;
    field.flatSoles = def.flatSoles;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const ShapePart& s : def.parts) {
        // A part on an unknown bone is left out, while an unknown second bone falls back to the
        // first.
        if (s.bone < 0 || s.bone >= bones) continue;
        Placed p{};
        p.kind = s.kind;
        p.boneA = s.bone;
        p.boneB = (s.boneB >= 0 && s.boneB < bones) ? s.boneB : s.bone;
        p.a = Vec3(model[std::size_t(p.boneA)] * Vec4(s.a, 1.0f));
        p.blend = s.blend;
        p.tint = s.tint;
        if (s.kind == ShapePart::Kind::Cone) {
            p.b = Vec3(model[std::size_t(p.boneB)] * Vec4(s.b, 1.0f));
            p.ab = p.b - p.a;
            p.abLen2 = glm::dot(p.ab, p.ab);
            // Nothing thinner than the grid resolves, or tips would break
            // off into specks.
            p.ra = std::max(s.ra, 0.6f * def.cell);
            p.rb = std::max(s.rb, 0.6f * def.cell);
            // The bounding sphere must enclose the whole part, since the field skips parts by it:
            // half the length plus the thicker end covers both caps.
            p.sphereCentre = (p.a + p.b) * 0.5f;
            p.sphereRadius = std::sqrt(p.abLen2) * 0.5f + std::max(p.ra, p.rb);
        } else {
            // The same floor as for cones: with a cell of 0.02, a radius below 0.012 becomes
            // 0.012, making the part 0.024 across, wider than one cell.
            p.radii = glm::max(s.radii, Vec3(0.6f * def.cell));
            const glm::mat3 r = glm::mat3(model[std::size_t(p.boneA)]) * glm::mat3_cast(s.rotation);
            p.toLocal = glm::transpose(r);
            p.sphereCentre = p.a;
            p.sphereRadius = std::max({p.radii.x, p.radii.y, p.radii.z});
        }
        field.parts.push_back(p);
        // The blend is added because a smooth join bulges beyond the parts themselves.
        lo = glm::min(lo, p.sphereCentre - Vec3(p.sphereRadius + p.blend));
        hi = glm::max(hi, p.sphereCentre + Vec3(p.sphereRadius + p.blend));
    }
    // With no usable part the result has a skeleton but no mesh.
    if (field.parts.empty()) return out;

    // ---- the field on a grid, exactly only near the surface --------------------
    const float h = def.cell;
    // Two spare cells on each side keep the grid's border outside the body, so the surface closes
    // before the edge of the grid. With flat soles nothing lies below y = 0, so two cells under it
    // are enough.
    lo -= Vec3(2.0f * h);
    hi += Vec3(2.0f * h);
    if (def.flatSoles) lo.y = std::max(lo.y, -2.0f * h);
    // These count grid points, one more than the cells: an extent of 0.95 at a cell of 0.1 gives
    // 10 cells and 11 points.
    const int nx = int(std::ceil((hi.x - lo.x) / h)) + 1;
    const int ny = int(std::ceil((hi.y - lo.y) / h)) + 1;
    const int nz = int(std::ceil((hi.z - lo.z) / h)) + 1;
    auto at = [&](int i, int j, int k) { return std::size_t((k * ny + j) * nx + i); };
    auto point = [&](int i, int j, int k) { return lo + Vec3(float(i), float(j), float(k)) * h; };
    std::vector<float> value(std::size_t(nx) * std::size_t(ny) * std::size_t(nz));
    constexpr int kBlock = 4;
    const float halfDiagonal = std::sqrt(3.0f) * 0.5f * kBlock * h;
    for (int bk = 0; bk < nz; bk += kBlock)
        for (int bj = 0; bj < ny; bj += kBlock)
            for (int bi = 0; bi < nx; bi += kBlock) {
                const Vec3 c = point(bi, bj, bk) + Vec3(0.5f * kBlock * h);
                const float fc = field(c);
                // Far from the surface the whole block has the centre's sign; the
                // margin covers the neighbours an edge reaches and the field not
                // being an exact distance.
                const bool far = std::abs(fc) > 1.6f * (halfDiagonal + 2.0f * h);
                // A far block stores one value for up to 64 points. That is enough because only
                // cells with a change of sign read the magnitudes. With a cell of 0.02 the limit
                // is 1.6 * (0.0693 + 0.04), about 0.175.
                for (int k = bk; k < std::min(bk + kBlock, nz); ++k)
                    for (int j = bj; j < std::min(bj + kBlock, ny); ++j)
                        for (int i = bi; i < std::min(bi + kBlock, nx); ++i)
                            value[at(i, j, k)] = far ? fc : field(point(i, j, k));
            }

    // ---- surface nets: one vertex per cell the surface crosses ------------------
    std::vector<int> cellVertex(value.size(), -1);
    std::vector<Vec3> positions;
    // Corner numbers are bit patterns: 1 steps in x, 2 in y, 4 in z. The edge table depends on
    // this and lists four edges along each axis in turn.
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = value[at(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
                    // Exactly zero counts as outside. Each sign test in the meshing uses the same
                    // comparison, so cells and quads agree on what is crossed.
                    inside += v[c] < 0.0f;
                }
                if (inside == 0 || inside == 8) continue;
                Vec3 sum(0.0f);
                int n = 0;
                for (const auto& e : edge) {
                    const float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f)) continue;
                    // Linear crossing point: a = -1 and b = 3 give 0.25. The signs differ, so a -
                    // b cannot be zero.
                    const float t = a / (a - b);
                    const Vec3 pa(float(corner[e[0]][0]), float(corner[e[0]][1]),
                                  float(corner[e[0]][2]));
                    const Vec3 pb(float(corner[e[1]][0]), float(corner[e[1]][1]),
                                  float(corner[e[1]][2]));
                    sum += pa + (pb - pa) * t;
                    ++n;
                }
                cellVertex[at(i, j, k)] = int(positions.size());
                // The vertex is the mean of the crossings, in cell units until scaled by h. A
                // mixed cell has at least one crossed edge, so n is not zero.
                positions.push_back(point(i, j, k) + sum / float(n) * h);
            }

    std::vector<std::uint32_t> indices;
    auto quad = [&](int a, int b, int c, int d) {
        // A negative number means a cell without a vertex or beyond the grid; such a quad is
        // dropped.
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        // Split along the shorter diagonal; winding is settled below.
        const Vec3 &pa = positions[std::size_t(a)], &pb = positions[std::size_t(b)],
                   &pc = positions[std::size_t(c)], &pd = positions[std::size_t(d)];
        if (glm::distance(pa, pc) <= glm::distance(pb, pd))
            indices.insert(indices.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c),
                                           std::uint32_t(a), std::uint32_t(c), std::uint32_t(d)});
        else
            indices.insert(indices.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(d),
                                           std::uint32_t(b), std::uint32_t(c), std::uint32_t(d)});
    };
    // There is one cell fewer than points on each axis, so the last point of a row starts no cell.
    auto cell = [&](int i, int j, int k) {
        if (i < 0 || j < 0 || k < 0 || i + 1 >= nx || j + 1 >= ny || k + 1 >= nz) return -1;
        return cellVertex[at(i, j, k)];
    };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Each grid edge is looked at once, from its lower end. If its ends differ in
                // sign, the four cells around it all have vertices, and the quad joins them in
                // ring order.
                const bool in = value[at(i, j, k)] < 0.0f;
                if (i + 1 < nx && in != (value[at(i + 1, j, k)] < 0.0f))
                    quad(cell(i, j - 1, k - 1), cell(i, j, k - 1), cell(i, j, k),
                         cell(i, j - 1, k));
                if (j + 1 < ny && in != (value[at(i, j + 1, k)] < 0.0f))
                    quad(cell(i - 1, j, k - 1), cell(i, j, k - 1), cell(i, j, k),
                         cell(i - 1, j, k));
                if (k + 1 < nz && in != (value[at(i, j, k + 1)] < 0.0f))
                    quad(cell(i - 1, j - 1, k), cell(i, j - 1, k), cell(i, j, k),
                         cell(i - 1, j, k));
            }

    // ---- onto the surface, normals from the field --------------------------------
    std::vector<Vec3> normals(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        Vec3 g = field.gradient(positions[v], h * 0.5f);
        const float g2 = glm::dot(g, g);
        // Where the field is flat the division would blow up, so the vertex stays put. Otherwise a
        // value of 0.01 with a slope of 2 moves it by 0.005.
        if (g2 > 1e-8f) {
            // One Newton step towards the zero set, no farther than a cell.
            const Vec3 step = g * (field(positions[v]) / g2);
            if (glm::length(step) < h) positions[v] -= step;
            // Measured again because the vertex may have moved, and the normal must belong to its
            // final place.
            g = field.gradient(positions[v], h * 0.5f);
        }
        normals[v] = normalizeOrZero(g);
    }
    // The quads were emitted without regard to which side is inside, so each triangle is compared
    // with its vertices' summed outward normals and flipped if it faces inward. This needs the
    // finished normals.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3 &a = positions[indices[t]], &b = positions[indices[t + 1]],
                   &c = positions[indices[t + 2]];
        const Vec3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(indices[t + 1], indices[t + 2]);
    }

    // ---- skin weights, tints and pattern coordinates ------------------------------
    std::vector<SkinWeights> skin(positions.size());
    std::vector<std::uint8_t> tints(positions.size());
    std::vector<Vec2> uvs(positions.size());
    std::vector<float> boneWeight(static_cast<std::size_t>(bones));
    std::vector<float> d(field.parts.size()), along(field.parts.size());
    std::vector<Mat4> toUvSpace(static_cast<std::size_t>(bones));
    // Takes a point from the build pose into the bone's own frame and out again in the pattern
    // pose, so the pattern is laid out as if the creature stood in that pose.
    for (int b = 0; b < bones; ++b)
        toUvSpace[std::size_t(b)] = uvModel[std::size_t(b)] * glm::inverse(model[std::size_t(b)]);
    std::vector<Mat4> inverseModel(static_cast<std::size_t>(bones));
    for (int b = 0; b < bones; ++b)
        inverseModel[std::size_t(b)] = glm::inverse(model[std::size_t(b)]);
    // Spots to be seen are carried out to the surface first.
    std::vector<Paint> paints = def.paints;
    for (Paint& paint : paints) {
        // A zero direction means the paint stays where it was placed; normalizing it would divide
        // by zero.
        if (paint.bone < 0 || paint.bone >= bones || paint.ontoSurface == Vec3(0.0f)) continue;
        const std::size_t b = std::size_t(paint.bone);
        const Vec3 placed = Vec3(model[b] * Vec4(paint.centre, 1.0f));
        const Vec3 seated = ontoSurface(field, placed, glm::normalize(paint.ontoSurface),
                                        paint.radii, paint.sink, def.cell);
        // Back into the bone's space, where the tint test below compares it with each vertex.
        paint.centre = Vec3(inverseModel[b] * Vec4(seated, 1.0f));
    }
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const Vec3 q = positions[v];
        float dmin = 1e9f;
        std::size_t nearest = 0;
        // Plain distances without blending: the closest part sets the base tint, and the others
        // are weighed by how much farther they are.
        for (std::size_t i = 0; i < field.parts.size(); ++i) {
            d[i] = partDistance(field.parts[i], q, &along[i]);
            if (d[i] < dmin) dmin = d[i], nearest = i;
        }
        std::fill(boneWeight.begin(), boneWeight.end(), 0.0f);
        for (std::size_t i = 0; i < field.parts.size(); ++i) {
            const Placed& p = field.parts[i];
            // Sets how fast influence fades. A blend of 0.04 gives tau = 0.02: a part 0.02 farther
            // than the nearest weighs about 0.37, and one more than 0.08 farther is ignored. The
            // floor keeps unblended parts from a division by zero.
            const float tau = std::max(p.blend, 0.02f) * 0.5f;
            const float excess = d[i] - dmin;
            if (excess > 4.0f * tau) continue;
            const float w = std::exp(-excess / tau);
            // A cone shares its weight between its two bones by position: at 0.25 along, three
            // quarters go to boneA.
            boneWeight[std::size_t(p.boneA)] += w * (1.0f - along[i]);
            boneWeight[std::size_t(p.boneB)] += w * along[i];
        }
        std::array<int, 4> best{0, 0, 0, 0};
        std::array<float, 4> bw{0, 0, 0, 0};
        // Keeps the four heaviest bones in descending order by insertion. On a tie the lower bone
        // number stays ahead, and bones without weight never enter.
        for (int b = 0; b < bones; ++b) {
            const float w = boneWeight[std::size_t(b)];
            for (int s = 0; s < 4; ++s)
                if (w > bw[std::size_t(s)]) {
                    for (int m = 3; m > s; --m) {
                        bw[std::size_t(m)] = bw[std::size_t(m - 1)];
                        best[std::size_t(m)] = best[std::size_t(m - 1)];
                    }
                    bw[std::size_t(s)] = w;
                    best[std::size_t(s)] = b;
                    break;
                }
        }
        const float total = bw[0] + bw[1] + bw[2] + bw[3];
        SkinWeights sw;
        for (int s = 0; s < 4; ++s) {
            float w = total > 0.0f ? bw[std::size_t(s)] / total : (s == 0 ? 1.0f : 0.0f);
            if (w < 0.02f) w = 0.0f;
            // The number is narrowed to a byte, so bone indices must stay below 256.
            sw.bones[std::size_t(s)] = std::uint8_t(best[std::size_t(s)]);
            sw.weights[s] = w;
        }
        skin[v] = sw;

        int slot = field.parts[nearest].tint;
        // Later paints win over earlier ones where they overlap.
        for (const Paint& paint : paints) {
            if (paint.bone < 0 || paint.bone >= bones) continue;
            const Vec3 l =
                Vec3(inverseModel[std::size_t(paint.bone)] * Vec4(q, 1.0f)) - paint.centre;
            const Vec3 r = l / glm::max(paint.radii, Vec3(1e-3f));
            // Inside the paint's ellipsoid, measured in the bone's axes: an offset of half a
            // radius along one axis gives 0.25 and is painted. The floor on the radii avoids
            // dividing by zero.
            if (glm::dot(r, r) <= 1.0f) slot = paint.tint;
        }
        tints[v] = std::uint8_t(std::clamp(slot, 0, Mesh::kTintSlots - 1));

        // Around the dominant bone's own axis, in the pattern pose.
        const int b = best[0];
        const Vec3 u = Vec3(toUvSpace[std::size_t(b)] * Vec4(q, 1.0f));
        const Vec3 c = Vec3(uvModel[std::size_t(b)][3]);
        // The turn about the bone's origin in the x-z plane, from -0.5 to 0.5. Straight towards +z
        // it is 0, so u is half of uvRepeat; towards +x it is 0.25, so u is three quarters of it.
        const float angle = std::atan2(u.x - c.x, u.z - c.z) / (2.0f * std::numbers::pi_v<float>);
        const float along = def.patternAxis == 2 ? u.z : u.y;
        uvs[v] = {(angle + 0.5f) * def.uvRepeat, along * def.uvRepeat * 1.5f};
    }

    // The mesher's surface is finer than any view needs: level 0 is already
    // simplified (to a fraction of a cell), the others much further. Each
    // coarser level takes over where its largest departure from the surface
    // looks smaller than def.lodPixels in the usual view.
    Mesh raw(def.name + " raw");
    raw.set(positions, normals, uvs, indices);
    raw.setSkin(std::move(skin));
    raw.setTints(std::move(tints));
    // Taken before simplification, so the counts describe the mesher's own surface, not the
    // levels.
    const SurfaceCheck check = checkSurface(raw);
    out.components = check.components;
    out.openEdges = check.openEdges;
    const struct {
        // Share of the full index count to aim for, and the error allowed as a fraction of the
        // mesh's extent.
        float share, error;
    } levels[] = {{0.3f, 0.0015f}, {0.1f, 0.006f}, {0.035f, 0.02f}};
    // Points into raw, which must stay in place until the last level is done.
    const float* xyz = &raw.positions()[0].x;
    const float extent = meshopt_simplifyScale(xyz, raw.vertexCount(), sizeof(Vec3));
    float from = 0.0f;
    for (const auto& l : levels) {
        std::vector<std::uint32_t> lod(indices.size());
        // Rounded down to whole triangles: 1002 indices at a share of 0.1 give 100, then 99. The
        // simplifier may stop above this when the error limit comes first.
        const std::size_t target = std::size_t(float(indices.size()) * l.share) / 3 * 3;
        float departure = 0.0f; // as a share of the extent
        const std::size_t n =
            meshopt_simplify(lod.data(), indices.data(), indices.size(), xyz, raw.vertexCount(),
                             sizeof(Vec3), target, l.error, 0, &departure);
        lod.resize(n);
        if (n < 3) break;
        // Must come before compact(), which numbers the vertices in triangle order.
        meshopt_optimizeVertexCache(lod.data(), lod.data(), lod.size(), raw.vertexCount());
        const std::string name =
            out.mesh ? def.name + " lod" + std::to_string(out.lods.size() + 1) : def.name;
        auto mesh = compact(name, raw, std::move(lod));
        // The first level becomes the main mesh and has no switching distance; only the following
        // ones go into lods.
        if (!out.mesh) {
            out.mesh = std::move(mesh);
            continue;
        }
        const float strays = departure * extent;
        // A departure s seen from distance d spans s * kLodFocalPixels / d pixels; this solves for
        // the d where that equals lodPixels. Taking the maximum with the previous value keeps the
        // distances from decreasing from level to level.
        from = std::max(from, strays * SkinnedMeshRenderer::kLodFocalPixels /
                                  std::max(def.lodPixels, 0.01f));
        out.lods.push_back({std::move(mesh), from, strays});
    }
    // If even the first level came out empty, the unsimplified mesh is used.
    if (!out.mesh) out.mesh = std::make_shared<Mesh>(std::move(raw));
    out.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return out;
}

} // namespace content
