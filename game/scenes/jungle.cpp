// The Jungle track: a winding loop of about 1,100 m through dense forest,
// over gentle hills, twice through a stream at a ford, in a green haze; deer
// and boar in the clearings beyond the fences.
#include <cmath>

#include "engine/core/random.h"

#include "engine/render/mesh_renderer.h"
#include "game/content/models.h"
#include "game/scenes/common.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/stable.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"
#include "game/scenes/tracks.h"

using namespace engine;

namespace {

constexpr float kHalfWidth = 7.0f; // half the course, fence to fence

// The stream runs north to south across the map, meandering about x = 30;
// it crosses the course on the north and the south stretches.
float streamX(float z) {
    return 30.0f + 6.0f * std::sin(z / 30.0f);
}
constexpr float kStreamHalfWidth = 4.0f; // the water, bank to bank
constexpr float kBedDepth = 1.6f;        // below the banks, off the course
constexpr float kFordDepth = 0.35f;      // on the course: a gentle dip the racers ride through

float hills(float x, float z) {
    // Two long swells: several metres from crest to hollow, never steeper
    // than about ten degrees.
    return 3.2f * std::sin(x / 34.0f + 0.4f) + 2.4f * std::cos(z / 27.0f - 0.3f);
}

float smooth(float edge0, float edge1, float v) {
    const float k = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

// The stream's bed: deep between its banks, a shallow ford where the course crosses.
float carve(float x, float z, float height, float fromCentre) {
    const float across = std::fabs(x - streamX(z));
    const float onCourse = 1.0f - smooth(kHalfWidth + 2.0f, kHalfWidth + 10.0f, fromCentre);
    const float bed =
        kBedDepth * (1.0f - smooth(kStreamHalfWidth - 1.0f, kStreamHalfWidth + 3.0f, across));
    const float ford = kFordDepth * (1.0f - smooth(2.0f, 12.0f, across));
    return height - (ford * onCourse + bed * (1.0f - onCourse));
}

// A fern's fronds fanning out and arching up from one root.
Mesh fronds(int count) {
    Mesh out;
    for (int i = 0; i < count; ++i) {
        const float turn = 360.0f * static_cast<float>(i) / static_cast<float>(count);
        const Mat4 t = glm::rotate(Mat4(1.0f), glm::radians(turn), Vec3(0, 1, 0)) *
                       glm::rotate(Mat4(1.0f), glm::radians(-35.0f), Vec3(1, 0, 0)) *
                       glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 0.5f)) *
                       glm::scale(Mat4(1.0f), Vec3(0.28f, 0.03f, 1.0f));
        out.merge(Mesh::box(), t);
    }
    return out;
}

std::shared_ptr<Mesh> named(Mesh mesh, const std::string& name) {
    auto m = std::make_shared<Mesh>(std::move(mesh));
    m->setName(name);
    return m;
}

// Low, cheap meshes for a forest of thousands: shared by every tree, so each
// kind draws as one instanced batch. From afar each turns coarser, and the
// undergrowth goes where it would be a few pixels at most (distances for the
// mesh at scale 1: a crown 7 m across switches 7 times further off).
std::shared_ptr<Mesh> sharedMesh(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto& m = cache[name];
    if (m) return m;
    Mesh out;
    std::vector<Mesh::Lod> lods;
    if (name == "crown") {
        out = Mesh::sphere(0.5f, 8, 5);
        lods = {{named(Mesh::sphere(0.5f, 6, 4), "jungle crown far"), 6.0f},
                {named(Mesh::sphere(0.5f, 5, 3), "jungle crown farther"), 16.0f}};
    } else if (name == "trunk") {
        out = Mesh::cylinder(0.5f, 1.0f, 6);
        lods = {{named(Mesh::cylinder(0.5f, 1.0f, 4), "jungle trunk far"), 8.0f}};
    } else if (name == "fern") {
        out = fronds(7);
        lods = {{named(fronds(4), "jungle fern far"), 30.0f}, {nullptr, 110.0f}};
    } else if (name == "palm") {
        // A palm's head: long leaves drooping all round.
        for (int i = 0; i < 6; ++i) {
            const Mat4 t = glm::rotate(Mat4(1.0f), glm::radians(static_cast<float>(i) * 60.0f),
                                       Vec3(0, 1, 0)) *
                           glm::rotate(Mat4(1.0f), glm::radians(20.0f), Vec3(1, 0, 0)) *
                           glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 0.5f)) *
                           glm::scale(Mat4(1.0f), Vec3(0.35f, 0.04f, 1.0f));
            out.merge(Mesh::box(), t);
        }
    } else {
        out = Mesh::sphere(0.5f, 6, 4); // "rock"
        lods = {{named(Mesh::sphere(0.5f, 5, 3), "jungle rock far"), 20.0f}, {nullptr, 90.0f}};
    }
    m = std::make_shared<Mesh>(std::move(out));
    m->setName("jungle " + name);
    m->setLods(std::move(lods));
    return m;
}

GameObject& piece(GameObject& parent, const char* name, const std::string& meshName,
                  const std::shared_ptr<Material>& mat, const Vec3& at, const Vec3& scale,
                  const Vec3& eulerDegrees = Vec3(0.0f)) {
    GameObject& g = createObject(name, &parent.transform());
    g.transform().setLocalPosition(at);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles(eulerDegrees);
    g.addComponent<MeshFilter>(sharedMesh(meshName));
    g.addComponent<MeshRenderer>(mat);
    return g;
}

bool inClearing(const TrackDef& def, float x, float z) {
    for (const Herd& h : def.herds)
        if (std::fabs(x - h.centre.x) < h.halfSize.x + 2.0f &&
            std::fabs(z - h.centre.z) < h.halfSize.y + 2.0f)
            return true;
    return false;
}

// The stream's water: a strip over its bed from one end of the map to the other.
std::shared_ptr<Mesh> waterMesh(const TrackDef& def) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    const float from = def.ground.min.y, to = def.ground.max.y;
    const int n = static_cast<int>((to - from) / 2.0f);
    for (int i = 0; i <= n; ++i) {
        const float z = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
        const float x = streamX(z);
        // Over the bed a little above its deepest point; on the road, over the ford.
        const Track& t = def.line();
        const float at = t.distanceOf({x, 0.0f, z});
        const Vec3 c = t.pointAt(at);
        const bool onRoad =
            glm::length(Vec2(c.x - x, c.z - z)) < def.ground.roadHalfWidth + def.ground.ditchWidth;
        const float y = onRoad ? def.courseHeightAt(at) + 0.12f : def.heightAt(x, z) + 0.22f;
        pos.emplace_back(x - kStreamHalfWidth, y, z);
        pos.emplace_back(x + kStreamHalfWidth, y, z);
        nrm.push_back(kUp);
        nrm.push_back(kUp);
        uv.emplace_back(0.0f, z / 8.0f);
        uv.emplace_back(1.0f, z / 8.0f);
    }
    return scenes::upFacingStrip("Stream", std::move(pos), std::move(nrm), std::move(uv));
}

void scenery(TrackWorld& world) {
    const TrackDef& def = world.def;
    RandomStream scatter(4021u); // the scenery's own stream: it never touches a race
    auto uniform = [&](float lo, float hi) { return scatter.range(lo, hi); };

    GameObject& stream = createObject("Stream", &world.scenery.transform());
    stream.addComponent<MeshFilter>(waterMesh(def));
    stream.addComponent<MeshRenderer>(
        content::material("streamWater", {0.22f, 0.45f, 0.42f, 0.78f}));
    scenes::flowingWater(stream, {0.22f, 0.45f, 0.42f, 0.78f}, {0.0f, 0.12f}); // south

    const auto bark = content::material("jungleBark", {0.30f, 0.22f, 0.15f, 1});
    const auto palmBark = content::material("palmBark", {0.45f, 0.36f, 0.24f, 1});
    const std::shared_ptr<Material> canopy[3] = {
        content::material("canopyDeep", {0.12f, 0.34f, 0.12f, 1}),
        content::material("canopyBright", {0.22f, 0.48f, 0.16f, 1}),
        content::material("canopyOlive", {0.28f, 0.40f, 0.14f, 1})};
    const auto palmLeaf = content::material("palmLeaf", {0.20f, 0.52f, 0.20f, 1});
    const auto fernLeaf = content::material("fern", {0.18f, 0.50f, 0.14f, 1});
    const auto rock = content::material("mossyRock", {0.38f, 0.42f, 0.34f, 1});

    const Vec2 lo = def.ground.min + Vec2(10.0f), hi = def.ground.max - Vec2(10.0f);
    const float fence = kHalfWidth + 0.6f;
    auto clearOf = [&](float x, float z, float margin) {
        return std::fabs(x - streamX(z)) > kStreamHalfWidth + 2.0f &&
               world.fromCourse({x, 0.0f, z}) > fence + margin && !inClearing(def, x, z);
    };

    // Trees: tall ones with round crowns, and palms. Nearest the course they
    // stand close, a wall of green; further out the haze swallows them.
    GameObject& forest = createObject("Forest", &world.scenery.transform());
    for (int placed = 0, tries = 0; placed < 900 && tries < 20000; ++tries) {
        const float x = uniform(lo.x, hi.x), z = uniform(lo.y, hi.y);
        if (!clearOf(x, z, 4.0f)) continue;
        const float s = uniform(0.8f, 1.4f);
        GameObject& tree = world.standing("Tree", x, z, uniform(0.0f, 360.0f), &forest);
        if (placed % 5 == 4) {
            piece(tree, "Trunk", "trunk", palmBark, {0, 4.5f * s, 0},
                  {0.35f * s, 9.0f * s, 0.35f * s},
                  {uniform(-6.0f, 6.0f), 0, uniform(-6.0f, 6.0f)});
            piece(tree, "Leaves", "palm", palmLeaf, {0, 9.0f * s, 0},
                  {4.5f * s, 4.5f * s, 4.5f * s});
        } else {
            const auto& leaves = canopy[placed % 3];
            piece(tree, "Trunk", "trunk", bark, {0, 3.5f * s, 0}, {0.6f * s, 7.0f * s, 0.6f * s});
            piece(tree, "Crown", "crown", leaves, {0, 8.0f * s, 0}, {7.0f * s, 5.0f * s, 7.0f * s});
            piece(tree, "CrownTop", "crown", leaves, {0.8f * s, 10.2f * s, 0.4f * s},
                  {4.5f * s, 3.5f * s, 4.5f * s});
        }
        ++placed;
    }
    // Ferns crowd the fences and the stream banks; rocks lie among them.
    GameObject& undergrowth = createObject("Undergrowth", &world.scenery.transform());
    const Track& t = def.line();
    for (int placed = 0, tries = 0; placed < 700 && tries < 6000; ++tries) {
        const float at = uniform(0.0f, t.length());
        const float side = uniform(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
        const Vec3 p =
            t.pointAt(at) + t.rightAt(at) * (side * uniform(fence + 1.2f, fence + 14.0f));
        if (std::fabs(p.x - streamX(p.z)) <= kStreamHalfWidth + 0.5f ||
            world.fromCourse(p) < fence + 1.0f || inClearing(def, p.x, p.z))
            continue;
        const float s = uniform(0.7f, 1.5f);
        GameObject& plant = world.standing(placed % 9 == 8 ? "Rock" : "Fern", p.x, p.z,
                                           uniform(0.0f, 360.0f), &undergrowth);
        if (placed % 9 == 8)
            piece(plant, "Stone", "rock", rock, {0, 0.3f * s, 0}, {1.8f * s, 1.0f * s, 1.4f * s});
        else
            piece(plant, "Fronds", "fern", fernLeaf, {0, 0.1f, 0}, {1.2f * s, 1.2f * s, 1.2f * s});
        ++placed;
    }
    // Stepping stones beside each ford.
    for (float at = 0.0f; at < t.length(); at += 2.0f) {
        const Vec3 c = t.pointAt(at);
        if (std::fabs(c.x - streamX(c.z)) > 1.0f) continue;
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = c + t.rightAt(at) * (side * (fence + 2.0f + 1.6f * k));
                GameObject& stone =
                    world.standing("SteppingStone", p.x, p.z, 30.0f * k, &undergrowth);
                piece(stone, "Stone", "rock", rock, {0, 0.15f, 0}, {0.9f, 0.45f, 0.8f});
            }
        at += 30.0f; // one set per crossing
    }
}

TrackDef define() {
    TrackDef t;
    t.name = "Jungle";
    // Ridden clockwise seen from above: up the west side, a run of
    // S-bends along the north, down the hilly east side and back west along
    // the south, through the stream on the way out and on the way home.
    t.racingLine = {{0, 0, -40},   {0, 0, 60},    {-20, 0, 130}, {10, 0, 190},  {70, 0, 210},
                    {112, 0, 184}, {150, 0, 200}, {210, 0, 230}, {270, 0, 200}, {290, 0, 130},
                    {262, 0, 84},  {270, 0, 20},  {250, 0, -50}, {190, 0, -80}, {130, 0, -60},
                    {80, 0, -90},  {30, 0, -90}};
    t.width = 2.0f * kHalfWidth;
    t.finishAt = 0.0f;
    t.gatesAt = 10.6f;
    t.startAt = 9.0f;
    // Nothing to jump in the fords (near 265 m and 1,085 m) or on the tightest bends.
    t.obstacles = {
        {.at = 55, .group = 0},  {.at = 110, .group = 1}, {.at = 160, .group = 2},
        {.at = 205, .group = 0}, {.at = 330, .group = 1}, {.at = 410, .group = 0},
        {.at = 450, .group = 2}, {.at = 520, .group = 1}, {.at = 575, .group = 0},
        {.at = 730, .group = 1}, {.at = 790, .group = 0}, {.at = 840, .group = 2},
        {.at = 940, .group = 1}, {.at = 990, .group = 0},
    };
    t.obstacleGroups = 3;
    // Coins swing from side to side with the bends.
    t.coinRows = {
        {.at = 25, .lane = 2.5f, .count = 5},   {.at = 80, .lane = -3.0f, .count = 6},
        {.at = 130, .lane = 3.5f, .count = 5},  {.at = 180, .lane = -2.0f, .count = 5},
        {.at = 230, .lane = 0.0f, .count = 6},  {.at = 275, .lane = 2.0f, .count = 4},
        {.at = 355, .lane = -3.5f, .count = 5}, {.at = 425, .lane = 3.0f, .count = 5},
        {.at = 480, .lane = -2.5f, .count = 6}, {.at = 545, .lane = 2.5f, .count = 5},
        {.at = 610, .lane = 0.0f, .count = 6},  {.at = 680, .lane = -3.0f, .count = 5},
        {.at = 755, .lane = 3.5f, .count = 5},  {.at = 810, .lane = -2.0f, .count = 5},
        {.at = 880, .lane = 2.0f, .count = 6},  {.at = 960, .lane = -3.0f, .count = 5},
        {.at = 1015, .lane = 3.0f, .count = 5}, {.at = 1060, .lane = 0.0f, .count = 6},
    };
    t.boosts = {140, 380, 620, 860, 1040};
    t.flyThroughSide = 26.0f;
    t.flyThroughHeight = 26.0f;

    t.air = {.sky = {0.58f, 0.72f, 0.62f, 1},
             .sunAngles = {58, 40, 0},
             .sun = {0.92f, 0.95f, 0.80f, 1},
             .ambient = {0.36f, 0.46f, 0.34f, 1},
             .haze = {0.50f, 0.64f, 0.48f, 1},
             .hazeStart = 25.0f,
             .hazeEnd = 190.0f,
             .farClip = 210.0f};
    t.ground = {.hills = hills,
                .min = {-120.0f, -200.0f},
                .max = {400.0f, 330.0f},
                .cellSize = 2.5f,
                .roadHalfWidth = kHalfWidth + 1.5f,
                .roadSegment = 8.0f,
                .ditchDepth = 0.6f,
                .ditchWidth = 2.5f,
                .blendWidth = 16.0f,
                .carve = carve};
    t.scenery = scenery;
    // Clearings beyond the fences: deer in the infield, boar out to the east.
    t.herds = {
        {.species = "deer",
         .centre = {150, 0, 70},
         .halfSize = {45, 50},
         .count = 4,
         .speed = 1.8f},
        {.species = "boar",
         .centre = {345, 0, 60},
         .halfSize = {25, 60},
         .count = 3,
         .speed = 1.4f},
    };

    t.mounts = stable::raceMounts();
    t.rivals = {
        {.name = "Opponent1",
         .look = {.coat = {0.40f, 0.22f, 0.12f, 1},
                  .mane = {0.10f, 0.07f, 0.05f, 1},
                  .silks = {0.95f, 0.45f, 0.1f, 1},
                  .cap = {0.1f, 0.1f, 0.1f, 1},
                  .size = 1.02f}},
        {.name = "Opponent2",
         .look = {.coat = {0.60f, 0.58f, 0.55f, 1},
                  .mane = {0.25f, 0.25f, 0.25f, 1},
                  .silks = {0.85f, 0.85f, 0.2f, 1},
                  .cap = {0.2f, 0.5f, 0.2f, 1},
                  .size = 1.0f}},
        {.name = "Opponent3",
         .look = {.coat = {0.30f, 0.18f, 0.09f, 1},
                  .mane = {0.85f, 0.80f, 0.70f, 1},
                  .silks = {0.15f, 0.6f, 0.7f, 1},
                  .cap = {1, 1, 1, 1},
                  .size = 1.05f}},
        {.name = "Opponent4",
         .look = {.coat = {0.15f, 0.12f, 0.10f, 1},
                  .mane = {0.05f, 0.05f, 0.05f, 1},
                  .silks = {0.9f, 0.2f, 0.45f, 1},
                  .cap = {0.95f, 0.85f, 0.2f, 1},
                  .size = 0.98f}},
    };
    // Jungle's levels; a lap passes 6 jumps of group 0, 5 of group 1 and 3 of group 2.
    // clang-format off
    t.levels = {
        {.level = 5, .mount = 1, .laps = 1, .jumps = 8, .perfects = 4,
         .obstacleGroups = {0, 1}, .opponents = 3,
         .opponentMinSpeed = 8, .opponentMaxSpeed = 12},
        {.level = 6, .mount = 1, .laps = 0, .jumps = 10, .perfects = 6,
         .obstacleGroups = {0, 1, 2}, .opponents = 0,
         .opponentMinSpeed = 8, .opponentMaxSpeed = 12},
        {.level = 9, .mount = 2, .laps = 2, .jumps = 18, .perfects = 8,
         .obstacleGroups = {0, 1}, .opponents = 4,
         .opponentMinSpeed = 11, .opponentMaxSpeed = 15},
        {.level = 10, .mount = 2, .laps = 2, .jumps = 24, .perfects = 10,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 11, .opponentMaxSpeed = 15},
        {.level = 13, .mount = 3, .laps = 2, .jumps = 25, .perfects = 12,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 12, .opponentMaxSpeed = 16},
        {.level = 14, .mount = 3, .laps = 0, .jumps = 13, .perfects = 10,
         .obstacleGroups = {0, 1, 2}, .opponents = 0,
         .opponentMinSpeed = 12, .opponentMaxSpeed = 16},
        {.level = 17, .mount = 4, .laps = 3, .jumps = 38, .perfects = 20,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18,
         .enemies = {.boars = 3, .every = 20.0f}},
        {.level = 18, .mount = 4, .laps = 3, .jumps = 40, .perfects = 24,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18},
        {.level = 20, .mount = 4, .laps = 3, .jumps = 42, .perfects = 28,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18},
        {.level = 22, .mount = 4, .laps = 3, .jumps = 40, .perfects = 26,
         .obstacleGroups = {0, 1, 2}, .opponents = 4,
         .opponentMinSpeed = 14, .opponentMaxSpeed = 18,
         .enemies = {.boars = 2, .wasps = 4, .every = 14.0f}},
    };
    // clang-format on
    return t;
}

} // namespace

const TrackDef& jungleTrack() {
    static const TrackDef def = define();
    return def;
}
