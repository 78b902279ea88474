// The track scene builder: everything a race needs, placed along the loop by
// arc length from a track definition.
#include "game/scenes/track_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/preferences.h"
#include "game/content/front_end_art.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/sounds.h"
#include "game/frontend/music_box.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/camera_fly_through.h"
#include "game/kit/mount_gait.h"
#include "game/kit/smooth_follow.h"
#include "game/kit/start_gates.h"
#include "game/mount/mount_controller_c.h"
#include "game/opponents/npc_patrolling_c.h"
#include "game/race/obstacles_collision_manager.h"
#include "game/race/quest_manager.h"
#include "game/scenes/common.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_screen.h"
#include "game/scenes/wildlife.h"

using namespace engine;
using content::part;

// Finds the definition that buildTrackScene stored in the scene's TrackInfo. It is null when the
// scene holds no TrackInfo, so callers must test it. The pointer is the very address
// buildTrackScene was given, not a copy, so that definition has to outlive the scene.
const TrackDef* runningTrack() {
    const TrackInfo* info = findObjectOfType<TrackInfo>();
    return info ? info->def : nullptr;
}

// The nearest distance along the loop is turned back into a point on the centre line, and the gap
// to p is taken on x-z alone, so a difference in height adds nothing. A point 3 m off in x and 4 m
// off in z gives 5.
float TrackWorld::fromCourse(const Vec3& p) const {
    const Track& t = def.line();
    const Vec3 c = t.pointAt(t.distanceOf(p));
    return glm::length(Vec2(p.x - c.x, p.z - c.z));
}

// With no parent given, the object goes under the scenery root. Its y comes from heightAt, which
// is the ground beside the road; over hills that ground lies below the road's surface, so objects
// meant to stand on the road should take their height from the course instead, as placeAt does.
GameObject& TrackWorld::standing(const std::string& name, float x, float z, float yawDegrees,
                                 GameObject* parent) {
    GameObject& g = createObject(name, &(parent ? *parent : scenery).transform());
    g.transform().setPosition({x, def.heightAt(x, z), z});
    g.transform().setEulerAngles({0.0f, yawDegrees, 0.0f});
    return g;
}

// The jump height must stay above the obstacles' upper rod, whose top edge is at 0.92 + 0.06 =
// 0.98 m (see buildObstacle), or no mount could clear one.
void tuneMotor(CharacterMotor& motor) {
    motor.gravity = 22.0f;
    motor.jumpHeight = 1.7f;
    motor.groundAcceleration = 40.0f;
    motor.airAcceleration = 10.0f;
}

// Vertices are measured from the grid's corner, not from the world's zero, so the object that
// carries the mesh must stand at the grid's origin, as buildGround places it. Heights are
// absolute, so that object's y must be 0. `tile` is the number of metres one repeat of the texture
// covers.
std::shared_ptr<Mesh> groundMesh(const GroundGrid& g, float tile) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;
    const auto h = [&](int c, int r) {
        // Clamping lets the normals below ask for neighbours past the border, where the border
        // height is repeated. Heights are stored row by row: with 5 columns, column 2 of row 3 is
        // entry 3 * 5 + 2 = 17.
        c = std::clamp(c, 0, g.columns - 1);
        r = std::clamp(r, 0, g.rows - 1);
        return g.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.columns) +
                         static_cast<std::size_t>(c)];
    };
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const float x = static_cast<float>(c) * g.cellSize,
                        z = static_cast<float>(r) * g.cellSize;
            pos.emplace_back(x, h(c, r), z);
            // The normal comes from the heights on either side, two cells apart. With 2.5 m cells,
            // 1 m on the left and 2 m on the right give (-1, 5, 0) before normalizing, which leans
            // towards the lower side.
            nrm.push_back(glm::normalize(
                Vec3(h(c - 1, r) - h(c + 1, r), 2.0f * g.cellSize, h(c, r - 1) - h(c, r + 1))));
            // Texture coordinates are taken from world position, with the origin added back, so
            // the pattern does not shift when the grid's corner moves. With a tile of 10, world x
            // = 25 gives 2.5.
            uv.emplace_back((g.origin.x + x) / tile, (g.origin.y + z) / tile);
        }
    // There is one cell fewer than there are vertices each way, so the last row and column only
    // close the cells before them: 3 by 3 heights make 4 cells and 8 triangles.
    for (int r = 0; r + 1 < g.rows; ++r)
        for (int c = 0; c + 1 < g.columns; ++c) {
            const auto at = [&](int cc, int rr) {
                return static_cast<std::uint32_t>(rr * g.columns + cc);
            };
            // The collider's split: from the (1, 0) corner to the (0, 1) corner,
            // wound to face up.
            idx.insert(idx.end(), {at(c, r), at(c, r + 1), at(c + 1, r)});
            // The second triangle shares the diagonal of the first. Splitting the other way would
            // make the drawn ground part from the collider wherever a cell's four corners are not
            // in one plane, and feet would sink or float there.
            idx.insert(idx.end(), {at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
        }
    auto m = std::make_shared<Mesh>("Terrain");
    m->set(std::move(pos), std::move(nrm), std::move(uv), std::move(idx));
    return m;
}

namespace {

// Yaw only: whatever is placed with this stays upright on a slope. The fence rails, which must
// lean, replace the rotation afterwards.
Quat facing(const TrackDef& def, float at) {
    return euler(0.0f, def.line().headingAt(at), 0.0f);
}

// The object's local z runs along the course and its local x across it, so the box sizes in the
// builders below read as across, up, along. `height` is added to the course's own height at that
// point, and without a parent the object stands at the scene's root.
GameObject& placeAt(const TrackDef& def, const std::string& name, float at, float lane,
                    float height = 0.0f, Transform* parent = nullptr) {
    GameObject& g = createObject(name, parent);
    g.transform().setPosition(def.onTrack(at, lane, height));
    g.transform().setRotation(facing(def, at));
    return g;
}

// The riding surface: a strip of earth following the loop, `half` metres
// each side of the centre line, with a vertex pair at `points` points spread
// evenly round it.
std::shared_ptr<Mesh> trackSurface(const TrackDef& def, float half, int points, float lift) {
    const Track& t = def.line();
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    // Fewer than three points could not enclose an area, so a very short loop or a small count
    // still gets three.
    const int n = std::max(3, points);
    // The loop runs to n inclusive: the extra pair at the full length lies where the first pair
    // does and closes the strip. It needs vertices of its own because its texture coordinate has
    // run on, while the first pair's is 0.
    for (int i = 0; i <= n; ++i) {
        const float at = t.length() * static_cast<float>(i) / static_cast<float>(n);
        pos.push_back(def.onTrack(at, -half, lift));
        pos.push_back(def.onTrack(at, half, lift));
        nrm.push_back(kUp);
        nrm.push_back(kUp);
        // The texture repeats twice across the strip and once every 6 m along it, so 15 m on v is
        // 2.5.
        uv.emplace_back(0.0f, at / 6.0f);
        uv.emplace_back(2.0f, at / 6.0f);
    }
    return scenes::upFacingStrip("TrackSurface", std::move(pos), std::move(nrm), std::move(uv));
}

// The ground (named "Terrain", which wandering animals walk on without
// turning), the course strip and the fences.
GameObject& buildGround(const TrackDef& def, const std::string& grassName,
                        const std::string& earthName, Collider*& groundOut) {
    // On hills, the collider and the drawn mesh are built from the same grid on one object at the
    // grid's origin, so they coincide. Either branch hands its collider back through groundOut,
    // which the caller passes on to the track's scenery.
    if (const GroundGrid* grid = def.grid()) {
        GameObject& ground = createObject("Terrain");
        ground.transform().setPosition({grid->origin.x, 0.0f, grid->origin.y});
        groundOut = &ground.addComponent<TerrainCollider>(grid->columns, grid->rows, grid->cellSize,
                                                          grid->heights);
        ground.addComponent<MeshFilter>(groundMesh(*grid, 10.0f));
        ground.addComponent<MeshRenderer>(content::ground(grassName, 1.0f));
    } else {
        GameObject& ground = createObject("Terrain");
        groundOut = &ground.addComponent<PlaneCollider>();
        // Only the grass mesh is moved to the middle of the control points, to surround the
        // course; the plane collider stays at zero. Dividing inside the loop leaves the centre at
        // zero for an empty racing line, with no division by zero.
        Vec3 centre(0.0f);
        for (const Vec3& p : def.racingLine)
            centre += p / static_cast<float>(def.racingLine.size());
        part(ground, "GrassMesh", "plane", content::ground(grassName, 90.0f),
             {centre.x, 0, centre.z}, {900, 1, 900});
    }
    GameObject& surface = createObject("TrackSurface");
    if (def.grid()) {
        // The road over the hills is its own ground: the racers ride it alone.
        // Its vertices sit where the road's heights are kept, so the road
        // the racers ride is the one the definition describes.
        auto road = trackSurface(def, def.ground.roadHalfWidth, def.roadPoints(), 0.0f);
        // These are copies on purpose: the collider takes its vectors over by move, while the mesh
        // itself goes on to the MeshFilter and must keep its own.
        std::vector<Vec3> vertices = road->positions();
        std::vector<std::uint32_t> indices = road->indices();
        surface.addComponent<MeshCollider>(std::move(vertices), std::move(indices));
        surface.addComponent<MeshFilter>(road);
    } else {
        // On flat ground the strip is for show and gets no collider, as the racers ride the plane.
        // It is lifted 4 cm so that it does not flicker against the grass, and reaches half a
        // metre past the course on each side, under the rails: 7.5 m from the centre for a width
        // of 14.
        surface.addComponent<MeshFilter>(trackSurface(
            def, def.width * 0.5f + 0.5f, static_cast<int>(def.line().length() / 2.0f), 0.04f));
    }
    surface.addComponent<MeshRenderer>(content::ground(earthName, 1.0f));

    // Fences on both sides: solid rails so no racer leaves the course. Each
    // rail leans with the ground between its ends.
    const Track& t = def.line();
    const float half = def.width * 0.5f;
    const auto white = content::material("fence", {0.96f, 0.95f, 0.92f, 1});
    GameObject& fences = createObject("Fences");
    const float segment = 6.0f;
    for (float at = 0.0f; at < t.length(); at += segment) {
        for (float side : {-1.0f, 1.0f}) {
            // A rail is placed by its middle, because its box and bars are centred on it. For a
            // width of 14 its centre is 7.4 m out, and half its 0.3 m thickness brings the inner
            // face to 7.25 m, which is the half + 0.25 given to courseWalls below. Change one and
            // the other must follow.
            const float mid = at + segment * 0.5f, lane = side * (half + 0.4f);
            GameObject& rail = placeAt(def, "Rail", mid, lane, 0.0f, &fences.transform());
            // The rise is measured at the rail's own lane between its two ends. A positive turn
            // about x tips the front down, hence the minus sign: a rise of 0.6 m over 6 m gives
            // -5.7 degrees, front end up. The factor turns radians into degrees.
            const float rise = def.onTrack(at + segment, lane).y - def.onTrack(at, lane).y;
            rail.transform().setRotation(
                euler(-std::atan2(rise, segment) * 57.29578f, t.headingAt(mid), 0.0f));
            rail.setTag("Wall");
            // The box is 0.4 m longer than the rail's spacing, so neighbours overlap by that much
            // on a straight and the joints do not open on the outside of a bend.
            rail.addComponent<BoxCollider>(Vec3(0.3f, 1.4f, segment + 0.4f))
                .setCenter({0, 0.7f, 0});
            // Each rail carries a post at its near end only; the next rail's post stands at the
            // far end, so a joint does not get two.
            part(rail, "Post", "box", white, {0, 0.6f, -segment * 0.5f}, {0.16f, 1.2f, 0.16f});
            part(rail, "Bar", "box", white, {0, 1.05f, 0}, {0.08f, 0.1f, segment});
            part(rail, "BarLow", "box", white, {0, 0.55f, 0}, {0.08f, 0.1f, segment});
        }
    }
    // And over them, flush with their inner face, the invisible walls: they
    // rise far above any jump and leave no rail top to land and ride on.
    if (def.grid())
        scenes::courseWalls(t, half + 0.25f, 12.0f,
                            [&def](float at) { return def.courseHeightAt(at); });
    else
        scenes::courseWalls(t, half + 0.25f);
    return fences;
}

// An obstacle: a trigger volume across the course with two rods to clear and
// posts at the rails. The group root carries the knock sound.
void buildObstacle(const TrackDef& def, GameObject& group, int index, float at) {
    const float half = def.width * 0.5f;
    GameObject& volume =
        placeAt(def, "Obstacle" + std::to_string(index), at, 0.0f, 0.0f, &group.transform());
    volume.setTag("Obstacle");
    // The trigger is much larger than the rods: 7 m along the course and 5 m high, raised by half
    // its height to stand on the road. A racer is therefore inside it before, during and after the
    // jump. It must stay a trigger, or it would be a solid block across the course.
    auto& box = volume.addComponent<BoxCollider>(Vec3(def.width, 5.0f, 7.0f));
    box.setTrigger(true);
    box.setCenter({0, 2.5f, 0});
    volume.addComponent<ObstaclesCollisionManager>();
    const auto red = content::material("rod", {0.85f, 0.16f, 0.12f, 1});
    const auto white = content::material("rodStripe", {0.97f, 0.97f, 0.95f, 1});
    const auto post = content::material("post", {0.90f, 0.88f, 0.80f, 1});
    for (int r = 0; r < 2; ++r) {
        GameObject& rod = createObject("Rod" + std::to_string(r), &volume.transform());
        rod.setTag("Rod");
        rod.transform().setLocalPosition({0, r == 0 ? 0.5f : 0.92f, 0});
        // Unlike the volume around them, the rods are solid boxes with a tag and a collision
        // manager of their own, so touching a rod can be told from merely entering the obstacle.
        rod.addComponent<BoxCollider>(Vec3(def.width, 0.12f, 0.14f));
        rod.addComponent<ObstaclesCollisionManager>();
        // Colours alternate between the two rods and from one obstacle to the next: obstacle 1 has
        // its lower rod red and its upper one white, obstacle 2 the reverse.
        part(rod, "RodMesh", "box", (r + index) % 2 ? red : white, Vec3(0.0f),
             {def.width, 0.12f, 0.14f});
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject& p = createObject("Post", &volume.transform());
        p.setTag("Obstacle");
        // Set in by half its own thickness, the post has its outer face exactly at the edge of the
        // course.
        p.transform().setLocalPosition({side * (half - 0.15f), 0.0f, 0.0f});
        p.addComponent<BoxCollider>(Vec3(0.3f, 1.6f, 0.3f)).setCenter({0, 0.8f, 0});
        part(p, "PostMesh", "box", post, {0, 0.8f, 0}, {0.3f, 1.6f, 0.3f});
    }
}

// Coins and boosts are triggers, so racers pass through them, and their tags tell the two apart.
// Only the boosts' root is returned, because buildTrackScene still has to hang markers over them.
GameObject& buildPickups(const TrackDef& def) {
    const auto gold = content::material("coin", {1.0f, 0.78f, 0.16f, 1});
    const auto blue = content::material("boost", {0.25f, 0.65f, 1.0f, 1});
    GameObject& coins = createObject("Coins");
    for (const CoinRow& row : def.coinRows)
        for (int i = 0; i < row.count; ++i) {
            // A row of 4 starting at 100 puts coins at 100, 103, 106 and 109 m, all in the same
            // lane and 1.2 m above the course. A count of zero adds none.
            GameObject& c = placeAt(def, "Coin", row.at + static_cast<float>(i) * 3.0f, row.lane,
                                    1.2f, &coins.transform());
            c.setTag("Coin");
            c.addComponent<BoxCollider>(Vec3(1.2f, 1.6f, 1.2f)).setTrigger(true);
            part(c, "CoinMesh", "coin", gold, Vec3(0.0f), {0.9f, 0.9f, 0.9f}, {90, 0, 0});
        }
    GameObject& boosts = createObject("Boosts");
    for (float at : def.boosts) {
        GameObject& b = placeAt(def, "Boost", at, 0.0f, 0.05f, &boosts.transform());
        b.setTag("Boost");
        b.addComponent<BoxCollider>(Vec3(6.0f, 2.0f, 2.5f)).setTrigger(true);
        part(b, "Pad", "box", blue, {0, 0.03f, 0}, {6.0f, 0.06f, 2.5f});
        for (int k = 0; k < 3; ++k)
            part(b, "Chevron", "box", blue, {0, 0.1f, -0.8f + k * 0.8f}, {2.2f, 0.05f, 0.25f},
                 {0, 45, 0});
    }
    return boosts;
}

// The emitter sits low and 1 m behind its parent's origin, so the dust rises at the hind end of
// the mount.
ParticleSystem& dust(GameObject& parent, const std::string& name, Color colour, float rate) {
    GameObject& g = createObject(name, &parent.transform());
    g.transform().setLocalPosition({0, 0.2f, -1.0f});
    g.transform().setLocalEulerAngles({-60, 180, 0});
    auto& p = g.addComponent<ParticleSystem>();
    p.rateOverTime = rate;
    p.startLifetime = {0.5f, 0.9f};
    p.startSpeed = {2.0f, 4.0f};
    p.startSize = {0.4f, 0.8f};
    p.endSizeFactor = 2.0f;
    p.startColor = colour;
    // The end colour keeps the hue and drops only the alpha, so the dust fades out rather than
    // darkening.
    p.endColor = Color{colour.r, colour.g, colour.b, 0.0f};
    // Particles live in world space; in local space the cloud would be dragged along with the
    // galloping mount instead of trailing behind it.
    p.simulationSpace = SimulationSpace::World;
    return p;
}

// Every mount of the track is built on the player's lane at the same spot, which works because
// each is left inactive until a level picks one. All of them carry the "Player" tag that the
// follow camera looks for.
GameObject& buildMount(const TrackDef& def, const RaceMount& m) {
    GameObject& root = placeAt(def, m.key, def.startAt, def.lanes[0]);
    root.setTag("Player");
    auto& cc = root.addComponent<CharacterController>(0.6f, 2.6f);
    // Half the height of 2.6 m, so the controller's bottom is at the root's origin, the point
    // placeAt sets on the course. Height and centre must change together.
    cc.setCenter({0, 1.3f, 0});
    cc.stepOffset = 0.3f;
    auto& motor = root.addComponent<CharacterMotor>();
    tuneMotor(motor);
    // The player's rider wears the silks chosen in the jockey setup.
    content::MountLook worn = m.look;
    const auto& outfits = content::jockeyOutfits();
    // The saved number is clamped to the outfits that exist, so a negative one gives the first and
    // one too large the last. The silks are changed on a copy of the look, leaving the shared
    // definition as it was.
    const int outfit = Prefs::getInt(prefs::JockeyTex);
    worn.silksTexture =
        outfits[static_cast<std::size_t>(std::clamp(outfit, 0, int(outfits.size()) - 1))];
    GameObject& model = content::mountModel(root, worn);
    scenes::standOnGround(model, cc);
    auto& animator = model.addComponent<Animator>(scenes::mountGraph(scenes::MountGraphFor::Track));
    root.addComponent<MountGait>().model = Ref<GameObject>(model);
    auto& source = root.addComponent<AudioSource>();
    source.setVolume(0.5f);
    auto& mount = root.addComponent<MountControllerC>();
    mount.runSpeed = m.runSpeed;
    mount.MaxRunSpeed = m.maxRunSpeed;
    mount.EasySpeed = m.easySpeed;
    mount.mainModel = Ref<GameObject>(model);
    mount.RacerAnimator = Ref<Animator>(animator);
    mount.useGraph = true;
    mount.walkingSound = content::sound("gallop");
    ParticleSystem& speed = dust(root, "SpeedParticles", {0.85f, 0.72f, 0.5f, 0.7f}, 40.0f);
    // The dust and the stars below start switched off. The mount gets a reference to each, so it
    // can show them when they are wanted.
    speed.gameObject().setActive(false);
    mount.speedParticles = Ref<GameObject>(speed.gameObject());
    GameObject& win = createObject("WinStars", &root.transform());
    win.transform().setLocalPosition({0, 3.5f, 0});
    auto& stars = win.addComponent<ParticleSystem>();
    stars.rateOverTime = 30.0f;
    stars.startLifetime = {1.0f, 1.6f};
    stars.startSpeed = {3.0f, 6.0f};
    stars.startSize = {0.3f, 0.5f};
    stars.startColor = {1.0f, 0.85f, 0.2f, 1.0f};
    stars.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    stars.gravityModifier = 0.3f;
    stars.coneAngle = 60.0f;
    win.setActive(false);
    mount.WinStars = Ref<GameObject>(win);
    root.setActive(false); // the level switches its own mount on
    return root;
}

// `slot` counts rivals from 0, while lane 0 belongs to the player, hence the shift by one: slot 0
// starts 2.6 m to the left, slot 3 5.2 m to the right. The caller must keep slot + 1 within the
// lanes.
GameObject& buildOpponent(const TrackDef& def, int slot, const Rival& rival) {
    const float lane = def.lanes[static_cast<std::size_t>(slot + 1)];
    GameObject& root = placeAt(def, rival.name, def.startAt, lane);
    root.setTag("Opponent");
    auto& cc = root.addComponent<CharacterController>(0.6f, 2.6f);
    cc.setCenter({0, 1.3f, 0});
    // Every rival differs in build, markings and the pattern of its silks.
    content::MountLook own = rival.look;
    static const content::HorseBuild builds[] = {
        content::HorseBuild::Racer, content::HorseBuild::Slender, content::HorseBuild::Stocky,
        content::HorseBuild::Racer};
    // These choices override the rival's own look. Slot 0 gets a blaze and no socks, slot 1 a
    // blaze and front socks, slot 2 hind socks alone, and slot 3 a blaze and all four socks, which
    // tells it from slot 0 although both have the Racer build.
    own.build = builds[slot % 4];
    own.silksPattern = slot % 4;
    own.silks2 = rival.look.cap;
    own.frontSocks = slot == 1 || slot == 3;
    own.hindSocks = slot >= 2;
    own.blaze = slot != 2;
    GameObject& model = content::mountModel(root, own);
    scenes::standOnGround(model, cc);
    auto& animator = model.addComponent<Animator>(scenes::mountGraph(scenes::MountGraphFor::Track));
    root.addComponent<MountGait>().model = Ref<GameObject>(model);
    auto& npc = root.addComponent<NPCPatrollingC>();
    npc.useGraph = true;
    npc.mainModel = Ref<GameObject>(model);
    npc.animator = Ref<Animator>(animator);
    // The course on this opponent's own lane, from the start all the way round.
    npc.waypoints.clear();
    // The path is an object at the scene's root, not a child of the opponent; as a child it would
    // move with the racer, who would never reach a waypoint.
    GameObject& path = createObject("Waypoints" + std::to_string(slot + 1));
    const Track& t = def.line();
    // One lap from the start, ending at least a metre short of it so that the last waypoint does
    // not fall on the first. With a 600 m loop, a start at 9 and 12 m spacing, they lie at 9, 21
    // and so on up to 597: 50 in all. Distances here run past the loop's length.
    for (float at = def.startAt; at < def.startAt + t.length() - 1.0f; at += def.waypointSpacing) {
        // Waypoints use a reduced offset, so rivals draw in from the stalls towards the centre
        // line: a lane of 5.2 m is ridden at 4.16 m.
        GameObject& w =
            placeAt(def, "Waypoint", at, lane * def.waypointLaneScale, 0.0f, &path.transform());
        npc.waypoints.emplace_back(w);
    }
    root.setActive(false);
    return root;
}

// A one-off burst of sparks with its sound, for pickups.
ObjectTemplate burst(const std::string& name, Color colour, int count, ParticleRange speed,
                     const std::string& sound) {
    // The template runs this function later, when an effect is spawned, so the colour, count,
    // speed and sound name are captured by value; references to the arguments would be dangling by
    // then.
    return ObjectTemplate{name, kIdentity, [=](GameObject& root) {
                              auto& p = root.addComponent<ParticleSystem>();
                              p.looping = false;
                              // With no steady rate and no looping, the sparks come only from the
                              // single burst at time 0.
                              p.rateOverTime = 0.0f;
                              p.bursts.push_back({0.0f, count});
                              p.startLifetime = {0.3f, 0.6f};
                              p.startSpeed = speed;
                              p.startSize = {0.15f, 0.4f};
                              p.startColor = colour;
                              p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
                              p.coneAngle = 75.0f;
                              root.addComponent<AudioSource>(content::sound(sound)).playOnAwake =
                                  true;
                          }};
}

// Besides building the line and the gates, this fills in the race controller's gates and pickup
// effects. The inactive "FinishLine" volume is returned because every row of the level table must
// refer to it.
GameObject& buildStartAndFinish(const TrackDef& def, QuestManager& q) {
    const float half = def.width * 0.5f;
    // Two finish volumes on one line: the mount counts "FinishLine" (shown
    // after the start), the opponents count "Finish".
    GameObject& line = placeAt(def, "FinishLine", def.finishAt, 0.0f);
    line.setTag("FinishLine");
    line.addComponent<BoxCollider>(Vec3(def.width + 2.0f, 6.0f, 2.0f)).setTrigger(true);
    line.getComponent<BoxCollider>()->setCenter({0, 3, 0});
    line.setActive(false);
    GameObject& finish = placeAt(def, "Finish", def.finishAt, 0.0f);
    finish.setTag("Finish");
    auto& fb = finish.addComponent<BoxCollider>(Vec3(def.width + 2.0f, 6.0f, 2.0f));
    fb.setTrigger(true);
    fb.setCenter({0, 3, 0});
    const auto chequer = content::material("finishBanner", {0.1f, 0.1f, 0.1f, 1});
    const auto pole = content::material("finishPole", {0.9f, 0.9f, 0.9f, 1});
    part(finish, "PoleL", "cylinder", pole, {-half - 0.6f, 3.0f, 0}, {0.3f, 6.0f, 0.3f});
    part(finish, "PoleR", "cylinder", pole, {half + 0.6f, 3.0f, 0}, {0.3f, 6.0f, 0.3f});
    part(finish, "Banner", "box", chequer, {0, 5.6f, 0}, {def.width + 1.2f, 0.9f, 0.1f});
    part(finish, "Line", "box", pole, {0, 0.04f, 0}, {def.width, 0.04f, 0.6f});

    GameObject& gates = placeAt(def, "StartGates", def.gatesAt, 0.0f);
    gates.addComponent<Animator>(scenes::mountGraph(scenes::MountGraphFor::Track))
        .setEnabled(false);
    gates.addComponent<AudioSource>(content::sound("gates"));
    auto& opener = gates.addComponent<StartGates>();
    // The gate model is given all the starting lanes, so its stalls line up with where the mounts
    // and opponents are placed, and it returns the hinges that StartGates will swing.
    for (GameObject* hinge : content::startGateModel(
             gates, def.width, std::vector<float>(def.lanes.begin(), def.lanes.end())))
        opener.doors.emplace_back(*hinge);
    q.StartGates = Ref<GameObject>(gates);
    q.CoinHitEffect = burst("CoinSparkle", {1.0f, 0.85f, 0.2f, 1.0f}, 14, {2.0f, 4.0f}, "coin");
    q.BoostHitEffect = burst("BoostFlash", {0.3f, 0.7f, 1.0f, 1.0f}, 24, {4.0f, 7.0f}, "boost");
    return line;
}

// This has to run before the mounts are built, because buildTrackScene copies MainCam and OtherCam
// from the race controller into each mount. The three cameras share the sky colour and far clip,
// so the background does not change when the view does.
void buildCameras(const TrackDef& def, QuestManager& q) {
    const Track& t = def.line();
    const float half = def.width * 0.5f;
    GameObject& cam = scenes::mainCamera(def.onTrack(def.startAt - 8.0f, 0.0f, 3.5f),
                                         def.onTrack(def.startAt + 4.0f, 0.0f, 1.2f), 60.0f);
    Camera& main = *cam.getComponent<Camera>();
    main.backgroundColor = def.air.sky;
    main.farClipPlane = def.air.farClip;
    auto& follow = cam.addComponent<SmoothFollow>();
    follow.targetTag = "Player";
    follow.setEnabled(false); // the race start switches it on
    q.MainCam = Ref<GameObject>(cam);

    GameObject& fly = createObject("CameraPath");
    Camera& flyCam = fly.addComponent<Camera>();
    flyCam.depth = 1.0f;
    flyCam.backgroundColor = def.air.sky;
    flyCam.farClipPlane = def.air.farClip;
    auto& path = fly.addComponent<CameraFlyThrough>();
    Vec3 middle(0.0f);
    for (const Vec3& p : def.racingLine)
        middle += p / static_cast<float>(def.racingLine.size());
    // The fly-through gets a point at each eighth of the lap: on an 800 m loop at 0, 100 and so on
    // up to 700. The negative default side puts them left of the centre line.
    for (float at = 0.0f; at < t.length(); at += t.length() / 8.0f)
        path.points.push_back(def.onTrack(at, def.flyThroughSide, def.flyThroughHeight));
    // The camera looks at the average of the control points, set down on the ground there, so the
    // view stays on the course's middle even among hills.
    path.lookAt = Vec3(middle.x, def.heightAt(middle.x, middle.z), middle.z);
    path.speed = 14.0f;
    fly.setActive(false);
    q.CameraPath = Ref<GameObject>(fly);

    GameObject& other = createObject("FinishCamera");
    // This camera stands 14 m past the finish and 6 m outside the right edge of the course,
    // looking back to a point 4 m before the line, so it sees the racers come towards it.
    other.transform().setPosition(def.onTrack(def.finishAt + 14.0f, half + 6.0f, 4.0f));
    other.transform().lookAt(def.onTrack(def.finishAt - 4.0f, 0.0f, 1.0f));
    Camera& otherCam = other.addComponent<Camera>();
    otherCam.depth = 2.0f;
    otherCam.backgroundColor = def.air.sky;
    otherCam.farClipPlane = def.air.farClip;
    q.OtherCam = Ref<GameObject>(other);
}

// The whole level table, as this track's objects ride it: every level of the
// game has its row here, so any level can be ridden on any track (the loading
// screen picks the one its row names).
std::vector<RaceLevels> levelTable(const TrackDef& def,
                                   const std::vector<GameObject*>& obstacleGroups,
                                   const std::vector<GameObject*>& opponents,
                                   GameObject& finishLine) {
    std::vector<RaceLevels> table;
    // Levels count from 1 but the table from 0, so level n is entry n - 1. Every level must push
    // exactly one entry, or all the later ones would shift.
    for (int n = 1; n <= levels::count(); ++n) {
        const LevelRow& r = levels::row(n);
        RaceLevels L;
        // A row may name a mount this track lacks, since it may have been written for another
        // track. Index 4 on a track with three mounts becomes 2, the last.
        L.PlayerNo = std::clamp(r.mount, 0, static_cast<int>(def.mounts.size()) - 1);
        L.Laps = r.laps;
        // Groups this track does not have are skipped, so such a level simply has fewer jumps
        // switched on here.
        for (int g : r.obstacleGroups)
            if (g >= 0 && g < static_cast<int>(obstacleGroups.size()))
                L.Obstacles.emplace_back(obstacleGroups[static_cast<std::size_t>(g)]);
        // The rivals are the first n built, and no more than there are: a row asking for 5 on a
        // track with 4 gets 4.
        for (int i = 0; i < r.opponents && i < static_cast<int>(opponents.size()); ++i)
            L.Opponent.emplace_back(opponents[static_cast<std::size_t>(i)]);
        L.FinishLine = Ref<GameObject>(finishLine);
        L.ObstaclesToJumps = r.jumps;
        L.ExcellentsToAchieve = r.perfects;
        L.OpponentMinSpeed = r.opponentMinSpeed;
        L.OpponentMaxSpeed = r.opponentMaxSpeed;
        table.push_back(std::move(L));
    }
    return table;
}

// The level about to be raced.
const LevelRow& levelToRace() {
    // The saved level is clamped to those that exist, so a 0 is read as level 1 and a number past
    // the end as the last level.
    return levels::row(std::clamp(Prefs::getInt(prefs::CurrentLevel), 1, levels::count()));
}

// The enemies of the level about to be raced, if it has any: they come out
// on the course at a few places spread round the lap, ahead of the start.
void buildEnemiesOfTheLevel(const TrackDef& def, QuestManager& q) {
    const LevelRow& row = levelToRace();
    // The mounts must already be in q.Player, so this has to come after they are built; with none
    // there it does nothing.
    if (!row.enemies.any() || q.Player.empty()) return;
    // The same mount that levelTable picks for this level, so the enemies are set on the racer the
    // player will really ride.
    const int mount = std::clamp(row.mount, 0, static_cast<int>(q.Player.size()) - 1);
    GameObject* rider = q.Player[static_cast<std::size_t>(mount)].get();
    if (!rider) return;
    const Track& line = def.line();
    std::vector<Vec3> spots;
    // The shares are counted from the start, not from the finish line. On a 500 m loop with the
    // start at 9, the spots are at 99, 199, 299 and 399 m, so the first is 90 m ahead of the
    // racers.
    for (float share : {0.18f, 0.38f, 0.58f, 0.78f})
        spots.push_back(line.pointAt(def.startAt + line.length() * share));
    scenes::buildRaceEnemies(q, *rider, spots, row.enemies);
}

} // namespace

// Builds the whole scene in an order that matters: ground before the scenery that stands on it,
// cameras before the mounts that refer to them, and groups, opponents and finish line before the
// level table that points at them. The race screen, enemies and progress bar come last, as they
// work from the filled race controller and the list of racers.
void buildTrackScene(const TrackDef& def) {
    MusicBox::play(MusicBox::Tune::Race);
    const TrackAir& air = def.air;
    scenes::sun(air.sunAngles, air.sun, air.ambient, air.haze, air.hazeStart, air.hazeEnd);
    GameObject& track = createObject("Track");
    // Keeps the address of the definition, which is what runningTrack reads back.
    track.addComponent<TrackInfo>().def = &def;

    Collider* ground = nullptr;
    GameObject& fences = buildGround(def, def.ground.hills ? "leaves" : "grass", "earth", ground);
    if (def.horizon) content::horizonScenery(*def.horizon);
    GameObject& scenery = createObject("Scenery");
    TrackWorld world(def, scenery);
    // The ground collider is handed over before the scenery callback runs, so the track's own
    // scenery can already use it.
    world.ground = ground;
    if (def.scenery) def.scenery(world);
    buildHerds(world, scenes::enemyCreatures(levelToRace().enemies));

    // The race controller's fields are all set below; it wakes when the scene opens.
    GameObject& race = createObject("QuestManager");
    QuestManager& q = race.addComponent<QuestManager>();
    q.developerPageUrl = "https://hoofbeat.example/developer";

    buildCameras(def, q);
    GameObject& finishLine = buildStartAndFinish(def, q);
    GameObject& boosts = buildPickups(def);

    // Obstacle groups, switched on by the levels that use them.
    std::vector<GameObject*> groups;
    // Groups are lettered from A in index order, so group 2 is "ObstacleGroupC". The vector keeps
    // that order, which is how the level rows refer to them.
    for (int g = 0; g < def.obstacleGroups; ++g) {
        GameObject& group =
            createObject("ObstacleGroup" + std::string(1, static_cast<char>('A' + g)));
        group.addComponent<AudioSource>(content::sound("knock"));
        group.setActive(false);
        groups.push_back(&group);
    }
    // Obstacles are numbered from 1 across all groups. A spot whose group is out of range is
    // skipped and uses up no number.
    int index = 1;
    for (const ObstacleSpot& spot : def.obstacles)
        if (spot.group >= 0 && spot.group < def.obstacleGroups)
            buildObstacle(def, *groups[static_cast<std::size_t>(spot.group)], index++, spot.at);

    std::vector<scenes::RacerMark> marks;
    for (const RaceMount& m : def.mounts) {
        GameObject& mount = buildMount(def, m);
        // Mounts are added in the definition's order, so an index into def.mounts is also an index
        // into q.Player; PlayerNo in the level table depends on this.
        q.Player.emplace_back(mount);
        // The mount switches to the finish camera itself when it crosses the line.
        MountControllerC& controller = *mount.getComponent<MountControllerC>();
        controller.MainCam = q.MainCam;
        controller.OtherCam = q.OtherCam;
        marks.push_back({&mount, m.look.silks, m.look.cap, true});
    }
    std::vector<GameObject*> opponents;
    // Rivals beyond the lanes left after the player's are not built: five lanes allow four.
    for (std::size_t i = 0; i < def.rivals.size() && i + 1 < def.lanes.size(); ++i) {
        opponents.push_back(&buildOpponent(def, static_cast<int>(i), def.rivals[i]));
        marks.push_back(
            {opponents.back(), def.rivals[i].look.silks, def.rivals[i].look.cap, false});
    }

    // Bobbing arrows over the boosts, knocks on the rails, and gates that
    // rattle as they spring open.
    scenes::boostMarkers(boosts);
    scenes::fenceKnocks(fences);
    if (GameObject* gates = q.StartGates.get()) scenes::shakingGates(*gates);

    // The race camera's views (c key) and the minimap (m key).
    for (const Ref<GameObject>& mount : q.Player)
        if (GameObject* m = mount.get()) scenes::cameraViews(*m);
    scenes::minimap(def.line(), def.width + 6.0f);

    // The table holds references to the groups, opponents and finish line, so all of them must
    // have been created by now.
    q.Levels = levelTable(def, groups, opponents, finishLine);
    scenes::buildRaceScreen(q);
    buildEnemiesOfTheLevel(def, q);
    scenes::buildProgressBar(q, scenes::courseMapPoints(def.line(), def.startAt), 0, marks);
    // The player's dot is white so that it stands out, while each rival's dot takes the colour of
    // its cap.
    for (const scenes::RacerMark& mark : marks) // the racers' dots on the minimap
        if (mark.racer)
            scenes::minimapMarker(*mark.racer, mark.silks, mark.player ? Color::white() : mark.cap,
                                  mark.player);
    scenes::levelProgression(levels::count());
}
