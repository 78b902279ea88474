// The Savana track: warm grass and earth, a fenced loop with jumps, coins and
// boosts, the start gates and the finish, the racers and the race screen.
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/sounds.h"
#include "game/frontend/music_box.h"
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
#include "game/scenes/savana_levels.h"
#include "game/scenes/savana_track.h"
#include "game/scenes/scene_builders.h"

using namespace engine;
using content::part;

namespace {

constexpr float kHalfWidth = savana::kTrackWidth * 0.5f;

Vec3 onTrack(float at, float lane, float height = 0.0f) {
    const Track& t = savana::track();
    return t.pointAt(at) + t.rightAt(at) * lane + Vec3(0.0f, height, 0.0f);
}
Quat facing(float at) {
    return euler(0.0f, savana::track().headingAt(at), 0.0f);
}

GameObject& placeAt(const std::string& name, float at, float lane, float height = 0.0f,
                    Transform* parent = nullptr) {
    GameObject& g = createObject(name, parent);
    g.transform().setPosition(onTrack(at, lane, height));
    g.transform().setRotation(facing(at));
    return g;
}

// The riding surface: a strip of earth following the loop.
std::shared_ptr<Mesh> trackSurface() {
    const Track& t = savana::track();
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;
    const int n = static_cast<int>(t.length() / 2.0f);
    for (int i = 0; i <= n; ++i) {
        const float at = t.length() * static_cast<float>(i) / static_cast<float>(n);
        const Vec3 c = t.pointAt(at) + Vec3(0.0f, 0.02f, 0.0f), r = t.rightAt(at);
        pos.push_back(c - r * (kHalfWidth + 0.5f));
        pos.push_back(c + r * (kHalfWidth + 0.5f));
        nrm.push_back(kUp);
        nrm.push_back(kUp);
        uv.emplace_back(0.0f, at / 6.0f);
        uv.emplace_back(2.0f, at / 6.0f);
    }
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Wind every face so that it looks up.
        if (glm::cross(pos[b] - pos[a], pos[c] - pos[a]).y < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        tri(a, a + 1, a + 2);
        tri(a + 1, a + 3, a + 2);
    }
    auto m = std::make_shared<Mesh>("TrackSurface");
    m->set(std::move(pos), std::move(nrm), std::move(uv), std::move(idx));
    return m;
}

void buildWorld() {
    GameObject& ground = createObject("Ground");
    ground.addComponent<PlaneCollider>();
    part(ground, "GrassMesh", "plane", content::ground("grass", 90.0f), {100, 0, 60},
         {900, 1, 900});
    content::HorizonLook horizon;
    horizon.centre = {100, 0, 60};
    horizon.seed = 17u;
    content::horizonScenery(horizon);
    GameObject& surface = createObject("TrackSurface");
    surface.addComponent<MeshFilter>(trackSurface());
    surface.addComponent<MeshRenderer>(content::ground("earth", 1.0f));

    // Fences on both sides: solid rails so no racer leaves the course.
    const Track& t = savana::track();
    const auto white = content::material("fence", {0.96f, 0.95f, 0.92f, 1});
    GameObject& fences = createObject("Fences");
    const float segment = 6.0f;
    for (float at = 0.0f; at < t.length(); at += segment) {
        for (float side : {-1.0f, 1.0f}) {
            const float mid = at + segment * 0.5f;
            GameObject& rail =
                placeAt("Rail", mid, side * (kHalfWidth + 0.4f), 0.0f, &fences.transform());
            rail.setTag("Wall");
            rail.addComponent<BoxCollider>(Vec3(0.3f, 1.4f, segment + 0.4f))
                .setCenter({0, 0.7f, 0});
            part(rail, "Post", "box", white, {0, 0.6f, -segment * 0.5f}, {0.16f, 1.2f, 0.16f});
            part(rail, "Bar", "box", white, {0, 1.05f, 0}, {0.08f, 0.1f, segment});
            part(rail, "BarLow", "box", white, {0, 0.55f, 0}, {0.08f, 0.1f, segment});
        }
    }
    // And over them, flush with their inner face, the invisible walls: they
    // rise far above any jump and leave no rail top to land and ride on.
    scenes::courseWalls(t, kHalfWidth + 0.25f);

    // Acacias and rocks scattered out on the plain, away from the course. They
    // draw from their own stream: the plain looks the same every run, and the
    // seed a race was given stays the race's alone.
    RandomStream scatter(20261223u);
    const auto trunk = content::material("trunk", {0.36f, 0.25f, 0.16f, 1});
    const auto crown = content::material("acacia", {0.36f, 0.50f, 0.18f, 1});
    const auto rock = content::material("rock", {0.56f, 0.50f, 0.44f, 1});
    GameObject& scenery = createObject("Scenery");
    for (int placed = 0, tries = 0; placed < 70 && tries < 2000; ++tries) {
        const Vec3 p(scatter.range(-220.0f, 420.0f), 0.0f, scatter.range(-260.0f, 420.0f));
        const float d = t.distanceOf(p);
        if (distance(p, t.pointAt(d)) < kHalfWidth + 10.0f) continue;
        GameObject& thing = createObject(placed % 4 == 3 ? "Rock" : "Acacia", &scenery.transform());
        thing.transform().setPosition(p);
        thing.transform().setEulerAngles({0, scatter.range(0.0f, 360.0f), 0});
        const float s = scatter.range(0.8f, 1.5f);
        if (placed % 4 == 3) {
            part(thing, "Stone", "sphere", rock, {0, 0.5f * s, 0}, {2.2f * s, 1.3f * s, 1.8f * s});
        } else {
            part(thing, "Trunk", "cylinder", trunk, {0, 2.0f * s, 0},
                 {0.35f * s, 4.0f * s, 0.35f * s});
            part(thing, "Crown", "cone", crown, {0, 4.2f * s, 0}, {6.0f * s, 1.6f * s, 6.0f * s});
        }
        ++placed;
    }
    // A small grandstand by the home straight.
    GameObject& stand = placeAt("Grandstand", 20.0f, -kHalfWidth - 9.0f);
    const auto wood = content::material("stand", {0.55f, 0.38f, 0.22f, 1});
    const auto roof = content::material("roof", {0.75f, 0.18f, 0.14f, 1});
    for (int row = 0; row < 4; ++row)
        part(stand, "Step", "box", wood, {static_cast<float>(-row) * 1.2f, 0.4f + row * 0.7f, 0},
             {1.2f, 0.8f + row * 1.4f, 30});
    part(stand, "Roof", "box", roof, {-2.0f, 5.6f, 0}, {6.0f, 0.3f, 31});
}

// An obstacle: a trigger volume across the course with two rods to clear and
// posts at the rails. The group root carries the knock sound.
void buildObstacle(GameObject& group, int index, float at) {
    GameObject& volume =
        placeAt("Obstacle" + std::to_string(index), at, 0.0f, 0.0f, &group.transform());
    volume.setTag("Obstacle");
    auto& box = volume.addComponent<BoxCollider>(Vec3(savana::kTrackWidth, 5.0f, 7.0f));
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
        rod.addComponent<BoxCollider>(Vec3(savana::kTrackWidth, 0.12f, 0.14f));
        rod.addComponent<ObstaclesCollisionManager>();
        part(rod, "RodMesh", "box", (r + index) % 2 ? red : white, Vec3(0.0f),
             {savana::kTrackWidth, 0.12f, 0.14f});
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject& p = createObject("Post", &volume.transform());
        p.setTag("Obstacle");
        p.transform().setLocalPosition({side * (kHalfWidth - 0.15f), 0.0f, 0.0f});
        p.addComponent<BoxCollider>(Vec3(0.3f, 1.6f, 0.3f)).setCenter({0, 0.8f, 0});
        part(p, "PostMesh", "box", post, {0, 0.8f, 0}, {0.3f, 1.6f, 0.3f});
    }
}

void buildPickups() {
    const auto gold = content::material("coin", {1.0f, 0.78f, 0.16f, 1});
    const auto blue = content::material("boost", {0.25f, 0.65f, 1.0f, 1});
    GameObject& coins = createObject("Coins");
    for (const auto& row : savana::coinRows())
        for (int i = 0; i < row.count; ++i) {
            GameObject& c = placeAt("Coin", row.at + static_cast<float>(i) * 3.0f, row.lane, 1.2f,
                                    &coins.transform());
            c.setTag("Coin");
            c.addComponent<BoxCollider>(Vec3(1.2f, 1.6f, 1.2f)).setTrigger(true);
            part(c, "CoinMesh", "coin", gold, Vec3(0.0f), {0.9f, 0.9f, 0.9f}, {90, 0, 0});
        }
    GameObject& boosts = createObject("Boosts");
    for (float at : savana::boosts()) {
        GameObject& b = placeAt("Boost", at, 0.0f, 0.05f, &boosts.transform());
        b.setTag("Boost");
        b.addComponent<BoxCollider>(Vec3(6.0f, 2.0f, 2.5f)).setTrigger(true);
        part(b, "Pad", "box", blue, {0, 0.03f, 0}, {6.0f, 0.06f, 2.5f});
        for (int k = 0; k < 3; ++k)
            part(b, "Chevron", "box", blue, {0, 0.1f, -0.8f + k * 0.8f}, {2.2f, 0.05f, 0.25f},
                 {0, 45, 0});
    }
}

std::shared_ptr<AnimatorController> racerGraph() {
    static std::shared_ptr<AnimatorController> graph = [] {
        auto g = std::make_shared<AnimatorController>("Racer");
        g->addBool("run").addBool("Faster").addTrigger("End").addTrigger("riding").addTrigger(
            "getoff");
        g->addState("Idle", 1.0f, true).addState("Run", 0.6f, true).addState("Gallop", 0.5f, true);
        g->addState("Jump", 0.8f, false).addState("End", 1.0f, false);
        g->addTransition("Idle", "Run").ifTrue("run");
        g->addTransition("Run", "Idle").ifFalse("run");
        g->addTransition("Run", "Gallop").ifTrue("Faster");
        g->addTransition("Gallop", "Run").ifFalse("Faster");
        g->addTransition("Jump", "Run").afterExitTime(1.0f);
        g->addAnyStateTransition("End").trigger("End");
        return g;
    }();
    return graph;
}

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
    p.endColor = Color{colour.r, colour.g, colour.b, 0.0f};
    p.simulationSpace = SimulationSpace::World;
    return p;
}

GameObject& buildMount(const std::string& name, const content::MountLook& look, float runSpeed,
                       float maxSpeed, float easySpeed) {
    GameObject& root = placeAt(name, savana::kStartAt, savana::kLanes[0]);
    root.setTag("Player");
    auto& cc = root.addComponent<CharacterController>(0.6f, 2.6f);
    cc.setCenter({0, 1.3f, 0});
    cc.stepOffset = 0.3f;
    auto& motor = root.addComponent<CharacterMotor>();
    savana::tuneMotor(motor);
    GameObject& model = content::mountModel(root, look);
    auto& animator = model.addComponent<Animator>(racerGraph());
    root.addComponent<MountGait>().model = Ref<GameObject>(model);
    auto& source = root.addComponent<AudioSource>();
    source.setVolume(0.5f);
    auto& mount = root.addComponent<MountControllerC>();
    mount.runSpeed = runSpeed;
    mount.MaxRunSpeed = maxSpeed;
    mount.EasySpeed = easySpeed;
    mount.mainModel = Ref<GameObject>(model);
    mount.RacerAnimator = Ref<Animator>(animator);
    mount.useGraph = true;
    mount.walkingSound = content::sound("gallop");
    ParticleSystem& speed = dust(root, "SpeedParticles", {0.85f, 0.72f, 0.5f, 0.7f}, 40.0f);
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

GameObject& buildOpponent(int slot, const content::MountLook& look) {
    const float lane = savana::kLanes[slot + 1];
    GameObject& root = placeAt("Opponent" + std::to_string(slot + 1), savana::kStartAt, lane);
    root.setTag("Opponent");
    auto& cc = root.addComponent<CharacterController>(0.6f, 2.6f);
    cc.setCenter({0, 1.3f, 0});
    GameObject& model = content::mountModel(root, look);
    auto& animator = model.addComponent<Animator>(racerGraph());
    root.addComponent<MountGait>().model = Ref<GameObject>(model);
    auto& npc = root.addComponent<NPCPatrollingC>();
    npc.useGraph = true;
    npc.mainModel = Ref<GameObject>(model);
    npc.animator = Ref<Animator>(animator);
    // The course on this opponent's own lane, every 12 m from the start.
    npc.waypoints.clear();
    GameObject& path = createObject("Waypoints" + std::to_string(slot + 1));
    const Track& t = savana::track();
    for (float at = savana::kStartAt; at < savana::kStartAt + t.length() - 1.0f; at += 12.0f) {
        GameObject& w = placeAt("Waypoint", at, lane * 0.8f, 0.0f, &path.transform());
        npc.waypoints.emplace_back(w);
    }
    root.setActive(false);
    return root;
}

// A one-off burst of sparks with its sound, for pickups.
ObjectTemplate burst(const std::string& name, Color colour, int count, ParticleRange speed,
                     const std::string& sound) {
    return ObjectTemplate{name, kIdentity, [=](GameObject& root) {
                              auto& p = root.addComponent<ParticleSystem>();
                              p.looping = false;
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

GameObject& buildStartAndFinish(QuestManager& q) {
    // Two finish volumes on one line: the mount counts "FinishLine" (shown
    // after the start), the opponents count "Finish".
    GameObject& line = placeAt("FinishLine", savana::kFinishAt, 0.0f);
    line.setTag("FinishLine");
    line.addComponent<BoxCollider>(Vec3(savana::kTrackWidth + 2.0f, 6.0f, 2.0f)).setTrigger(true);
    line.getComponent<BoxCollider>()->setCenter({0, 3, 0});
    line.setActive(false);
    GameObject& finish = placeAt("Finish", savana::kFinishAt, 0.0f);
    finish.setTag("Finish");
    auto& fb = finish.addComponent<BoxCollider>(Vec3(savana::kTrackWidth + 2.0f, 6.0f, 2.0f));
    fb.setTrigger(true);
    fb.setCenter({0, 3, 0});
    const auto chequer = content::material("finishBanner", {0.1f, 0.1f, 0.1f, 1});
    const auto pole = content::material("finishPole", {0.9f, 0.9f, 0.9f, 1});
    part(finish, "PoleL", "cylinder", pole, {-kHalfWidth - 0.6f, 3.0f, 0}, {0.3f, 6.0f, 0.3f});
    part(finish, "PoleR", "cylinder", pole, {kHalfWidth + 0.6f, 3.0f, 0}, {0.3f, 6.0f, 0.3f});
    part(finish, "Banner", "box", chequer, {0, 5.6f, 0}, {savana::kTrackWidth + 1.2f, 0.9f, 0.1f});
    part(finish, "Line", "box", pole, {0, 0.04f, 0}, {savana::kTrackWidth, 0.04f, 0.6f});

    GameObject& gates = placeAt("StartGates", savana::kGatesAt, 0.0f);
    gates.addComponent<Animator>(racerGraph()).setEnabled(false);
    gates.addComponent<AudioSource>(content::sound("gates"));
    auto& opener = gates.addComponent<StartGates>();
    for (GameObject* hinge : content::startGateModel(
             gates, savana::kTrackWidth,
             std::vector<float>(std::begin(savana::kLanes), std::end(savana::kLanes))))
        opener.doors.emplace_back(*hinge);
    q.StartGates = Ref<GameObject>(gates);
    q.CoinHitEffect = burst("CoinSparkle", {1.0f, 0.85f, 0.2f, 1.0f}, 14, {2.0f, 4.0f}, "coin");
    q.BoostHitEffect = burst("BoostFlash", {0.3f, 0.7f, 1.0f, 1.0f}, 24, {4.0f, 7.0f}, "boost");
    return line;
}

void buildCameras(QuestManager& q) {
    const Track& t = savana::track();
    GameObject& cam = scenes::mainCamera(onTrack(savana::kStartAt - 8.0f, 0.0f, 3.5f),
                                         onTrack(savana::kStartAt + 4.0f, 0.0f, 1.2f), 60.0f);
    auto& follow = cam.addComponent<SmoothFollow>();
    follow.targetTag = "Player";
    follow.setEnabled(false); // the race start switches it on
    q.MainCam = Ref<GameObject>(cam);

    GameObject& fly = createObject("CameraPath");
    Camera& flyCam = fly.addComponent<Camera>();
    flyCam.depth = 1.0f;
    flyCam.farClipPlane = content::kHorizonFarPlane;
    flyCam.backgroundColor = cam.getComponent<Camera>()->backgroundColor;
    auto& path = fly.addComponent<CameraFlyThrough>();
    for (float at = 0.0f; at < t.length(); at += t.length() / 8.0f)
        path.points.push_back(onTrack(at, -kHalfWidth - 25.0f, 22.0f));
    path.lookAt = Vec3(100.0f, 0.0f, 60.0f);
    path.speed = 14.0f;
    fly.setActive(false);
    q.CameraPath = Ref<GameObject>(fly);

    GameObject& other = createObject("FinishCamera");
    other.transform().setPosition(onTrack(savana::kFinishAt + 14.0f, kHalfWidth + 6.0f, 4.0f));
    other.transform().lookAt(onTrack(savana::kFinishAt - 4.0f, 0.0f, 1.0f));
    Camera& otherCam = other.addComponent<Camera>();
    otherCam.depth = 2.0f;
    otherCam.farClipPlane = content::kHorizonFarPlane;
    otherCam.backgroundColor = cam.getComponent<Camera>()->backgroundColor;
    q.OtherCam = Ref<GameObject>(other);
}

} // namespace

void buildSavana(Scene& scene) {
    MusicBox::play(MusicBox::Tune::Race);
    scenes::sun({50, -35, 0}, {1.0f, 0.94f, 0.82f, 1}, {0.52f, 0.47f, 0.40f, 1},
                {0.80f, 0.84f, 0.88f, 1}, 150.0f, 1700.0f);
    buildWorld();

    // The race controller's fields are all set below; it wakes when the scene opens.
    GameObject& race = createObject("QuestManager");
    QuestManager& q = race.addComponent<QuestManager>();
    q.developerPageUrl = "https://hoofbeat.example/developer";

    buildCameras(q);
    GameObject& finishLine = buildStartAndFinish(q);
    buildPickups();

    // Obstacle groups, switched on by the levels that use them.
    std::vector<GameObject*> groups;
    for (int g = 0; g < savana::kObstacleGroups; ++g) {
        GameObject& group =
            createObject("ObstacleGroup" + std::string(1, static_cast<char>('A' + g)));
        group.addComponent<AudioSource>(content::sound("knock"));
        group.setActive(false);
        groups.push_back(&group);
    }
    int index = 1;
    for (const auto& spot : savana::obstacles())
        buildObstacle(*groups[static_cast<std::size_t>(spot.group)], index++, spot.at);

    // Two mounts with their own pace, and four opponents.
    const content::MountLook mounts[2] = {
        {{0.55f, 0.32f, 0.17f, 1},
         {0.15f, 0.1f, 0.07f, 1},
         {0.85f, 0.15f, 0.15f, 1},
         {1, 1, 1, 1},
         1.0f},
        {{0.72f, 0.72f, 0.74f, 1},
         {0.3f, 0.3f, 0.32f, 1},
         {0.15f, 0.35f, 0.85f, 1},
         {0.95f, 0.85f, 0.2f, 1},
         1.05f},
    };
    q.Player.emplace_back(buildMount("Chestnut", mounts[0], 9.0f, 15.0f, 9.0f));
    q.Player.emplace_back(buildMount("Grey", mounts[1], 10.0f, 16.0f, 8.0f));
    // The mount switches to the finish camera itself when it crosses the line.
    for (const auto& p : q.Player)
        if (auto* mount = p ? p->getComponent<MountControllerC>() : nullptr) {
            mount->MainCam = q.MainCam;
            mount->OtherCam = q.OtherCam;
        }
    const content::MountLook rivals[4] = {
        {{0.25f, 0.15f, 0.10f, 1},
         {0.05f, 0.05f, 0.05f, 1},
         {0.95f, 0.75f, 0.1f, 1},
         {0.1f, 0.1f, 0.1f, 1},
         1.0f},
        {{0.82f, 0.62f, 0.36f, 1},
         {0.95f, 0.92f, 0.85f, 1},
         {0.2f, 0.7f, 0.3f, 1},
         {1, 1, 1, 1},
         0.97f},
        {{0.08f, 0.07f, 0.07f, 1},
         {0.02f, 0.02f, 0.02f, 1},
         {0.6f, 0.2f, 0.7f, 1},
         {0.9f, 0.9f, 0.9f, 1},
         1.03f},
        {{0.93f, 0.92f, 0.90f, 1},
         {0.7f, 0.68f, 0.65f, 1},
         {0.1f, 0.5f, 0.8f, 1},
         {0.85f, 0.1f, 0.1f, 1},
         1.0f},
    };
    std::vector<GameObject*> opponents;
    for (int i = 0; i < 4; ++i)
        opponents.push_back(&buildOpponent(i, rivals[i]));

    // The race camera's views (c key) and the minimap (m key).
    for (const Ref<GameObject>& mount : q.Player)
        if (GameObject* m = mount.get()) scenes::cameraViews(*m);
    scenes::minimap(savana::track(), savana::kTrackWidth + 6.0f);

    // Clouds drifting over the plain, rocks and trees each in their own skin,
    // wind pumps turning, pennants on the grandstand.
    scenes::driftingClouds({100, 0, 60}, 180.0f, 3000.0f);
    if (GameObject* scenery = scenes::rootNamed(scene, "Scenery")) scenes::varyScenery(*scenery);
    scenes::windmill({100, 0, 80}, 200.0f);
    scenes::windmill({-45, 0, 150}, 120.0f);
    if (GameObject* stand = scenes::rootNamed(scene, "Grandstand"))
        scenes::pennants(
            *stand,
            {{-2, 5.75f, -14}, {-2, 5.75f, -7}, {-2, 5.75f, 0}, {-2, 5.75f, 7}, {-2, 5.75f, 14}});

    // Bobbing arrows over the boosts, dust where the earth is loose, knocks on
    // the rails, and gates that rattle as they spring open.
    if (GameObject* boosts = scenes::rootNamed(scene, "Boosts")) scenes::boostMarkers(*boosts);
    for (float at : {125.0f, 340.0f, 545.0f})
        scenes::dustSpot(onTrack(at, 0.0f), savana::track().headingAt(at), savana::kTrackWidth);
    if (GameObject* fences = scenes::rootNamed(scene, "Fences")) scenes::fenceKnocks(*fences);
    if (GameObject* gates = q.StartGates.get()) scenes::shakingGates(*gates);

    q.Levels = savana::levelTable(groups, opponents, finishLine);
    scenes::buildRaceScreen(q);
    std::vector<scenes::RacerMark> marks;
    for (int i = 0; i < 2; ++i)
        marks.push_back(
            {q.Player[static_cast<std::size_t>(i)].get(), mounts[i].silks, mounts[i].cap, true});
    for (int i = 0; i < 4; ++i)
        marks.push_back(
            {opponents[static_cast<std::size_t>(i)], rivals[i].silks, rivals[i].cap, false});
    scenes::buildProgressBar(q, scenes::courseMapPoints(savana::track(), savana::kStartAt), 0,
                             marks);
    for (const scenes::RacerMark& mark : marks) // the racers' dots on the minimap
        if (mark.racer)
            scenes::minimapMarker(*mark.racer, mark.silks, mark.player ? Color::white() : mark.cap,
                                  mark.player);
    scenes::levelProgression(levels::count());
}
