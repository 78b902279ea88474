/*
 * Builds the scenery round a course from generated meshes and scaled basic shapes. horizonScenery
 * passes radii and a height function to ringMesh, which winds the faces upward and takes its
 * normals from smoothNormals; the nearer hills and the tree line read the same Skyline, so the
 * trees follow the slopes they stand on. The gate, stable, fence and tree builders instead place
 * named parts under an object in the caller's hierarchy. Random values come from the look's seed
 * alone, so equal looks give equal shapes. The gate's door mesh is kept in a static and shared
 * between calls.
 */
#include "game/content/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <numbers>

#include "engine/core/random.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/models.h"

using namespace engine;

namespace content {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A few seeded phases per ring, so each track has its own skyline.
struct Skyline {
    // Offsets in radians, one for each sine in at(). The tree line also uses phase[3], to place
    // its bare stretches.
    float phase[4];
    explicit Skyline(unsigned seed) {
        std::uint32_t s = seed * 2654435761u + 12345u;
        for (float& p : phase) {
            // A linear congruential step that relies on unsigned 32-bit wrap-around. Only the top
            // 24 bits are used, as a float holds them exactly: 0x800000 / 16777216 is 0.5, so the
            // phase is half a turn.
            s = s * 1664525u + 1013904223u;
            p = static_cast<float>(s >> 8) / 16777216.0f * kTau;
        }
    }
    // 0.2..1: rolling crests, three of them big and a ripple of smaller ones.
    float at(float a) const {
        // Whole-number frequencies make the height at a full turn equal the height at 0, so a ring
        // closes without a step. The amplitudes add up to 0.58, so the raw sum could reach from
        // -0.08 to 1.08 before the clamp.
        const float h =
            0.5f + 0.28f * std::sin(3.0f * a + phase[0]) + 0.16f * std::sin(7.0f * a + phase[1]) +
            0.09f * std::sin(13.0f * a + phase[2]) + 0.05f * std::sin(29.0f * a + phase[3]);
        return std::clamp(h, 0.2f, 1.0f);
    }
};

// Smooth per-vertex normals of a triangle list.
std::vector<Vec3> smoothNormals(const std::vector<Vec3>& pos,
                                const std::vector<std::uint32_t>& idx) {
    std::vector<Vec3> n(pos.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // The cross product keeps its full length, twice the triangle's area, so large faces weigh
        // more in a shared normal.
        const Vec3 f = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
        for (int k = 0; k < 3; ++k)
            n[idx[i + std::size_t(k)]] += f;
    }
    // A vertex that no face uses, or whose faces cancel out, has no direction to normalise and
    // gets the up vector instead of NaN.
    for (Vec3& v : n)
        v = glm::length(v) > 0.0f ? glm::normalize(v) : kUp;
    return n;
}

// A grid of rings round the centre: `rows` radii, each with heights by angle.
// Every face is wound to look up (these are all height fields).
std::shared_ptr<Mesh> ringMesh(const std::string& name, const Vec3& centre, int segments,
                               const std::vector<float>& radii,
                               const std::function<float(int row, float angle)>& height) {
    std::vector<Vec3> pos;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;
    const int rows = static_cast<int>(radii.size());
    // Each row holds segments + 1 vertices: the last repeats the first one's angle, so the faces
    // need no wrap-around in their indices.
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float rad = radii[static_cast<std::size_t>(r)];
            pos.push_back(centre + Vec3(std::sin(a) * rad, height(r, a), std::cos(a) * rad));
            // Taken from the ground position, one unit per 10 metres, so the scale does not change
            // with a ring's radius.
            uv.emplace_back(pos.back().x / 10.0f, pos.back().z / 10.0f);
        }
    const auto at = [&](int r, int s) {
        return static_cast<std::uint32_t>(r * (segments + 1) + s);
    };
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Seen from above, a face wound to look up has a cross product with positive y. A negative
        // one is turned by swapping two corners, so the radii may come in rising or falling order.
        if (glm::cross(pos[b] - pos[a], pos[c] - pos[a]).y < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // Two triangles per cell, sharing the diagonal from (r + 1, s) to (r, s + 1). Six rows
            // of 192 segments give 5 * 192 * 2 = 1920 triangles.
            tri(at(r, s), at(r + 1, s), at(r, s + 1));
            tri(at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
        }
    auto m = std::make_shared<Mesh>(name);
    // Has to run before the next line, which moves pos and idx away.
    std::vector<Vec3> nrm = smoothNormals(pos, idx);
    m->set(std::move(pos), std::move(nrm), std::move(uv), std::move(idx));
    return m;
}

GameObject& showMesh(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                     Color colour) {
    GameObject& g = createObject(name, &parent.transform());
    g.addComponent<MeshFilter>(std::move(mesh));
    g.addComponent<MeshRenderer>(material("horizon" + name, colour));
    return g;
}

// Slope profile of a ring of hills: from its foot out over the crest and down
// behind it, as (distance past the foot in crest heights, share of the crest).
constexpr float kProfile[][2] = {{0.0f, -0.02f}, {1.2f, 0.35f}, {2.6f, 0.82f},
                                 {3.6f, 1.0f},   {4.8f, 0.8f},  {6.0f, 0.3f}};

} // namespace

GameObject& horizonScenery(const HorizonLook& look) {
    GameObject& root = createObject("Horizon");
    // The far seed is derived from the near one, so a single seed fixes both rings while their
    // crests differ.
    const Skyline near(look.seed), far(look.seed * 7u + 3u);
    const float h = look.hillHeight;
    constexpr int kSegments = 192;

    // Ground under the course's own, out past the foot of the hills.
    std::vector<float> groundRadii;
    // Five radii from inside the course's own ground to a little past the foot of the hills, so
    // the sheets overlap at both edges. The default look gives 315, 472.5, 630, 787.5 and 945
    // metres.
    for (int i = 0; i <= 4; ++i)
        groundRadii.push_back(glm::mix(look.innerRadius * 0.7f, look.hillsRadius + h, i / 4.0f));
    showMesh(root, "FarGround",
             ringMesh("FarGround", look.centre, 96, groundRadii, [](int, float) { return -0.3f; }),
             look.ground);

    // The nearer hills, and taller bluer ones behind them.
    for (int ring = 0; ring < 2; ++ring) {
        const Skyline& sky = ring == 0 ? near : far;
        const float crest = ring == 0 ? h : h * 1.9f;
        // The far ring starts beneath the nearer one, so no gap opens between them. By default its
        // crest is 85.5 metres and its foot at 900 + 99 = 999, while the nearer ring spans 900 to
        // 1170.
        const float foot = ring == 0 ? look.hillsRadius : look.hillsRadius + 2.2f * h;
        std::vector<float> radii;
        for (const auto& p : kProfile)
            radii.push_back(foot + p[0] * crest);
        auto mesh = ringMesh(ring == 0 ? "Hills" : "FarHills", look.centre, kSegments, radii,
                             [&](int row, float a) {
                                 const float share = kProfile[row][1];
                                 // The negative share marks the foot, which ignores the skyline
                                 // and stays at a fixed depth: 0.9 metres down for a 45 metre
                                 // crest, below the ground sheet at -0.3. Other rows follow the
                                 // skyline, so the crest row stands 27 metres high where the
                                 // skyline is 0.6.
                                 return share < 0.0f ? share * crest : share * crest * sky.at(a);
                             });
        showMesh(root, ring == 0 ? "Hills" : "FarHills", std::move(mesh),
                 ring == 0 ? look.hills : look.farHills);
    }

    // Tree lines along the foot and up the lower slopes of the nearer hills:
    // round crowns, merged into one mesh (one draw for the lot).
    const Mesh crownShape = Mesh::sphere(0.5f, 8, 5);
    Mesh trees;
    std::uint32_t s = look.seed * 747796405u + 2891336453u;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    // At density 1 this is one slot per 10 metres of the ring, 565 for the default radius. A zero
    // or negative density gives 0, and the loop that divides by count is then not entered.
    const int count =
        static_cast<int>(kTau * look.hillsRadius / 10.0f * std::max(0.0f, look.treeDensity));
    for (int i = 0; i < count; ++i) {
        // Each tree gets a random place inside its own slot, which spreads them round the ring
        // without even spacing. A skipped tree has drawn one random number and a planted one four,
        // so changing the clump test also moves the trees after it.
        const float a = kTau * (static_cast<float>(i) + rnd()) / static_cast<float>(count);
        // Clumps: some stretches of the ring are bare.
        if (std::sin(5.0f * a + near.phase[3]) + 0.6f * std::sin(11.0f * a) < -0.55f) continue;
        const float out = -25.0f + rnd() * 2.0f * h; // metres past the foot
        // Matches the first rise in kProfile, 0.35 of the crest at 1.2 crest heights out, so the
        // two must change together. With h = 45, a tree 27 metres out gets 0.175, and one in front
        // of the foot gets 0.
        const float share = std::clamp(out / (1.2f * h) * 0.35f, 0.0f, 0.35f);
        const float y = share * h * near.at(a);
        const float size = 6.0f + rnd() * 6.0f;
        const float r = look.hillsRadius + out;
        const Vec3 p = look.centre + Vec3(std::sin(a) * r, y + size * 0.45f, std::cos(a) * r);
        trees.merge(crownShape, glm::scale(glm::translate(Mat4(1.0f), p),
                                           Vec3(size, size * (0.9f + rnd() * 0.5f), size)));
    }
    auto treeMesh = std::make_shared<Mesh>(std::move(trees));
    treeMesh->setName("TreeLine");
    showMesh(root, "TreeLine", std::move(treeMesh), look.trees);
    return root;
}

std::vector<GameObject*> startGateModel(GameObject& gates, float width,
                                        const std::vector<float>& lanes) {
    const auto frame = material("gateFrame", {0.18f, 0.42f, 0.24f, 1});
    const auto trim = material("gateTrim", {0.95f, 0.95f, 0.92f, 1});
    const auto pad = material("gatePad", {0.80f, 0.20f, 0.18f, 1});
    const auto doorPaint = material("gateDoor", {0.96f, 0.84f, 0.28f, 1});
    constexpr float kTop = 3.4f;   // underside of the header (metres)
    constexpr float kDepth = 2.6f; // stall length, behind the doors

    // Header: a deep beam with a white name board along its front.
    part(gates, "Header", "box", frame, {0, kTop + 0.35f, -kDepth * 0.5f + 0.2f},
         {width + 0.6f, 0.7f, kDepth + 0.2f});
    // The header's front lies at z = 0.3 and the board spans 0.29 to 0.35, so it stands proud
    // instead of sharing a plane with it.
    part(gates, "NameBoard", "box", trim, {0, kTop + 0.35f, 0.32f}, {width * 0.6f, 0.45f, 0.06f});

    // Stall posts and padded partitions between the lanes, and at both ends.
    std::vector<float> sorted = lanes;
    // Sorted in a copy: midpoints need neighbouring lanes side by side, but the returned hinges
    // keep the caller's lane order.
    std::sort(sorted.begin(), sorted.end());
    std::vector<float> walls;
    if (!sorted.empty()) {
        walls.push_back(-width * 0.5f);
        // N lanes get N + 1 walls. Lanes at -1.5, 0 and 1.5 in a gate 4.5 wide give walls at
        // -2.25, -0.75, 0.75 and 2.25; the outer two follow the width, not the lanes. Without
        // lanes there are no walls at all.
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            walls.push_back((sorted[i] + sorted[i + 1]) * 0.5f);
        walls.push_back(width * 0.5f);
    }
    for (float x : walls) {
        for (float z : {0.25f, -kDepth + 0.25f})
            part(gates, "Post", "box", frame, {x, kTop * 0.5f, z}, {0.22f, kTop, 0.22f});
        part(gates, "Partition", "box", pad, {x, 1.15f, -kDepth * 0.5f + 0.25f},
             {0.12f, 1.6f, kDepth - 0.3f});
        part(gates, "Rail", "box", trim, {x, 2.1f, -kDepth * 0.5f + 0.25f},
             {0.14f, 0.12f, kDepth - 0.3f});
    }

    // One barred door, made once and shared by all: frame, kick panel, bars.
    static std::shared_ptr<Mesh> door;
    // Built on the first call only. Later gates show the same mesh, so a change to it would appear
    // on every door.
    if (!door) {
        Mesh d;
        const Mesh box = Mesh::box();
        auto add = [&](Vec3 at, Vec3 size) {
            d.merge(box, glm::scale(glm::translate(Mat4(1.0f), at), size));
        };
        const float w = 1.15f, lo = 0.35f, hi = 2.25f;
        add({-w * 0.5f + 0.04f, (lo + hi) * 0.5f, 0}, {0.08f, hi - lo, 0.08f});
        add({w * 0.5f - 0.04f, (lo + hi) * 0.5f, 0}, {0.08f, hi - lo, 0.08f});
        add({0, hi - 0.04f, 0}, {w, 0.08f, 0.08f});
        add({0, lo + 0.3f, 0}, {w, 0.6f, 0.05f}); // the solid kick panel
        add({0, 1.5f, 0}, {w, 0.06f, 0.06f});
        // The bars stand at the quarter points of the width: -0.2875, 0 and 0.2875.
        for (int b = 1; b <= 3; ++b)
            add({-w * 0.5f + w * static_cast<float>(b) / 4.0f, 1.6f, 0}, {0.04f, 1.2f, 0.04f});
        door = std::make_shared<Mesh>(std::move(d));
        door->setName("GateDoor");
    }
    std::vector<GameObject*> hinges;
    for (float x : lanes)
        for (float side : {-1.0f, 1.0f}) {
            GameObject& hinge = createObject("Hinge", &gates.transform());
            // The door mesh is centred on its own origin, so the hinge sits at the outer edge and
            // the door is shifted back towards the lane; turning the hinge then swings the door
            // about that edge. For a lane at 2 the left hinge is at 0.8 and its door spans 0.825
            // to 1.975, leaving 0.05 between the pair.
            hinge.transform().setLocalPosition({x + side * 1.2f, 0, 0.2f});
            GameObject& d = createObject("Door", &hinge.transform());
            d.transform().setLocalPosition({-side * 0.6f, 0, 0});
            d.addComponent<MeshFilter>(door);
            d.addComponent<MeshRenderer>(doorPaint);
            // Callers can rely on the order: lane i has hinges[2 * i] on its -x side and hinges[2
            // * i + 1] on its +x side.
            hinges.push_back(&hinge);
        }
    return hinges;
}

GameObject& stableFront(GameObject& parent, const Vec3& at, float yawDegrees) {
    GameObject& root = createObject("StableFront", &parent.transform());
    root.transform().setLocalPosition(at);
    root.transform().setLocalEulerAngles({0, yawDegrees, 0});
    const auto wall = material("stableWall", {0.66f, 0.30f, 0.20f, 1});
    const auto trim = material("stableTrim", {0.96f, 0.95f, 0.90f, 1});
    const auto roof = material("stableRoof", {0.28f, 0.30f, 0.34f, 1});
    const auto wood = material("stableDoor", {0.46f, 0.30f, 0.17f, 1});
    const auto dark = material("stableInside", {0.07f, 0.05f, 0.04f, 1});
    const auto hay = material("hay", {0.88f, 0.76f, 0.42f, 1});
    const auto stone = material("trough", {0.55f, 0.56f, 0.58f, 1});
    const auto water = material("water", {0.30f, 0.50f, 0.68f, 1});
    constexpr float kWidth = 18.0f, kHeight = 3.2f, kDepth = 6.0f;

    // The walls run from z = 0 back to kDepth, so the root's origin is the middle of the front at
    // ground level, and parts with negative z stand out into the yard.
    part(root, "Walls", "box", wall, {0, kHeight * 0.5f, kDepth * 0.5f}, {kWidth, kHeight, kDepth});
    // The gables: a square beam turned on its edge inside a holder squashed
    // to half height, so its upper half is a low triangle along the ridge.
    GameObject& gable = createObject("Gables", &root.transform());
    gable.transform().setLocalPosition({0, kHeight, kDepth * 0.5f});
    // The squash must sit on the holder, where it acts after the beam's 45 degree turn. Scaling
    // the beam itself would act before the turn and leave it a tilted box.
    gable.transform().setLocalScale({1.0f, 0.5f, 1.0f});
    part(gable, "Gable", "box", wall, {0, 0, 0},
         {kWidth, kDepth / std::sqrt(2.0f), kDepth / std::sqrt(2.0f)}, {45, 0, 0});
    // Two roof slabs from the ridge, overhanging the walls.
    const float pitch = glm::degrees(std::atan2(kDepth * 0.25f, kDepth * 0.5f));
    const float slab = std::sqrt(kDepth * kDepth * 0.25f + kDepth * kDepth / 16.0f) + 0.5f;
    // Each slab is centred halfway up its slope and lifted by 0.12 to lie on the gable. The sign
    // of side tips the outer edge down both at the front and at the back.
    for (float side : {-1.0f, 1.0f})
        part(root, "Roof", "box", roof,
             {0, kHeight + kDepth * 0.125f + 0.12f, kDepth * 0.5f + side * kDepth * 0.25f},
             {kWidth + 0.8f, 0.18f, slab}, {side * pitch, 0, 0});
    part(root, "Eaves", "box", trim, {0, kHeight - 0.05f, -0.05f}, {kWidth + 0.2f, 0.16f, 0.12f});

    for (int i = 0; i < 4; ++i) {
        const float x = -6.75f + 4.5f * static_cast<float>(i);
        // The layers step forward so their faces do not share a plane: the opening's front is at
        // -0.03, the half door's at -0.12 and the brace's at -0.145. The door ends at 1.22 and the
        // opening at 2.35, so the dark part above it reads as an open top door.
        part(root, "Stall", "box", dark, {x, 1.2f, -0.01f}, {1.6f, 2.3f, 0.04f});
        part(root, "HalfDoor", "box", wood, {x, 0.62f, -0.07f}, {1.6f, 1.2f, 0.1f});
        part(root, "DoorBrace", "box", trim, {x, 0.62f, -0.13f}, {1.5f, 0.1f, 0.03f}, {0, 0, 35});
        part(root, "Lintel", "box", trim, {x, 2.42f, -0.06f}, {2.0f, 0.16f, 0.12f});
        for (float s : {-1.0f, 1.0f})
            part(root, "Jamb", "box", trim, {x + s * 0.9f, 1.2f, -0.06f}, {0.16f, 2.4f, 0.12f});
    }
    // A window high in the gaps between the stalls.
    for (int i = 0; i < 3; ++i) {
        // At -4.5, 0 and 4.5, midway between the stall centres at -6.75, -2.25, 2.25 and 6.75.
        const float x = -4.5f + 4.5f * static_cast<float>(i);
        part(root, "Window", "box", dark, {x, 1.9f, -0.01f}, {0.9f, 0.7f, 0.04f});
        part(root, "WindowFrame", "box", trim, {x, 1.9f, -0.04f}, {1.05f, 0.1f, 0.06f});
        part(root, "WindowFrame", "box", trim, {x, 1.9f, -0.04f}, {0.1f, 0.85f, 0.06f});
    }
    // Hay bales and a trough in the yard.
    for (int i = 0; i < 3; ++i)
        part(root, "HayBale", "cylinder", hay,
             {-10.5f + 1.3f * static_cast<float>(i % 2), 0.45f + 0.8f * static_cast<float>(i / 2),
              -1.6f - 0.2f * static_cast<float>(i)},
             {0.9f, 0.6f, 0.9f}, {0, 0, 90});
    part(root, "Trough", "box", stone, {3.8f, 0.35f, -1.2f}, {2.2f, 0.7f, 0.8f});
    part(root, "Water", "box", water, {3.8f, 0.66f, -1.2f}, {1.9f, 0.06f, 0.55f});
    return root;
}

GameObject& paddockFence(GameObject& parent, const Vec3& centre, float radius, float gapAt,
                         float gapDegrees) {
    GameObject& root = createObject("PaddockFence", &parent.transform());
    const auto white = material("rail", {0.95f, 0.95f, 0.92f, 1});
    // One post per 3.5 metres of circumference, rounded down, but at least 8. A radius of 10 gives
    // 17 posts about 21.2 degrees apart.
    const int posts = std::max(8, static_cast<int>(kTau * radius / 3.5f));
    const float step = 360.0f / static_cast<float>(posts);
    auto inGap = [&](float deg) {
        // Brings the difference into -180 to 180, so a gap across 0 degrees works: with gapAt 0
        // and deg 350, 890 leaves 170, and less 180 that is -10. Adding 540 keeps the input of
        // fmod from going negative for a gapAt up to 540.
        float d = std::fmod(deg - gapAt + 540.0f, 360.0f) - 180.0f;
        return std::abs(d) < gapDegrees * 0.5f;
    };
    const float chord = 2.0f * radius * std::sin(glm::radians(step * 0.5f));
    for (int i = 0; i < posts; ++i) {
        const float deg = step * static_cast<float>(i);
        const float a = glm::radians(deg);
        const Vec3 p = centre + Vec3(std::sin(a), 0, std::cos(a)) * radius;
        if (!inGap(deg) || !inGap(deg + step))
            part(root, "Post", "box", white, p + Vec3(0, 0.6f, 0), {0.14f, 1.2f, 0.14f});
        // A rail goes missing as a whole when its middle lies in the gap, so the real opening
        // grows in steps of one span.
        if (inGap(deg + step * 0.5f)) continue;
        const float mid = glm::radians(deg + step * 0.5f);
        // A straight rail has its middle on the chord, not on the circle, hence the cosine. With
        // radius 10 and 17 posts the middle is about 9.83 out and the rail about 3.7 long.
        const Vec3 m = centre + Vec3(std::sin(mid), 0, std::cos(mid)) * radius *
                                    std::cos(glm::radians(step * 0.5f));
        for (float h : {0.55f, 1.05f})
            part(root, "Rail", "box", white, m + Vec3(0, h, 0), {chord, 0.1f, 0.07f},
                 {0, deg + step * 0.5f, 0});
    }
    return root;
}

GameObject& roundTree(GameObject& parent, const Vec3& at, float height) {
    GameObject& root = createObject("Tree", &parent.transform());
    root.transform().setLocalPosition(at);
    const auto bark = material("bark", {0.36f, 0.26f, 0.18f, 1});
    const auto leaves = material("leafCrown", {0.26f, 0.46f, 0.20f, 1});
    // The sizes below are laid out for a height of 7 and scaled from there: a height of 14 gives s
    // = 2 and a trunk 6.4 tall. The trunk ends at 3.2 * s, inside the crown that starts at 2.3 *
    // s, so no gap shows.
    const float s = height / 7.0f;
    part(root, "Trunk", "cylinder", bark, {0, 1.6f * s, 0}, {0.5f * s, 3.2f * s, 0.5f * s});
    part(root, "Crown", "sphere", leaves, {0, 4.4f * s, 0}, {4.6f * s, 4.2f * s, 4.6f * s});
    part(root, "CrownTop", "sphere", leaves, {0.6f * s, 5.8f * s, 0.3f * s},
         {3.0f * s, 2.8f * s, 3.0f * s});
    return root;
}

} // namespace content
