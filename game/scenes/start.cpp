// The stable yard "Start", where the rider is on foot: the stables with the
// stable master, hay and water troughs, two saddled mounts to ride, a
// paddock with sheep, the show arena with its jumps and a demonstration
// rider, horseshoes to find (all of them open the arena's gate), a dog to
// whistle for, and the gates to the level map and to the main menu.
//
// Coordinates: the yard's centre is the origin, the stables stand to the
// north (+z), the arena to the east (+x), the paddock to the west, the gates
// to the south.
#include "game/scenes/start_yard.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/services/preferences.h"
#include "game/content/creatures.h"
#include "game/content/front_end_art.h"
#include "game/content/models.h"
#include "game/content/sounds.h"
#include "game/content/ui_kit.h"
#include "game/content/yard_models.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/ally_ai_c.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/follow_camera_c.h"
#include "game/kit/mount_gait.h"
#include "game/kit/projectile_status_c.h"
#include "game/kit/walker_gait.h"
#include "game/mount/mount_activator.h"
#include "game/mount/mount_controller_c.h"
#include "game/onfoot/attack_skills_c.h"
#include "game/onfoot/enemy_health_c.h"
#include "game/onfoot/enemy_spawning.h"
#include "game/onfoot/findable.h"
#include "game/onfoot/food_script.h"
#include "game/onfoot/game_controller.h"
#include "game/onfoot/game_data.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/health_bar_c.h"
#include "game/onfoot/lock_mouse_c.h"
#include "game/onfoot/player_graph_animation_c.h"
#include "game/onfoot/player_input_controller_c.h"
#include "game/onfoot/projectiles.h"
#include "game/onfoot/score_pop_up.h"
#include "game/onfoot/spawn_pet_c.h"
#include "game/onfoot/spawn_player_c.h"
#include "game/onfoot/switch_aim_mode_c.h"
#include "game/onfoot/teleporter_c.h"
#include "game/opponents/my_patrolling_ai_script.h"
#include "game/opponents/race_controller.h"
#include "game/scenes/common.h"
#include "game/scenes/effects_placements.h"
#include "game/scenes/enemies.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"
#include "game/scenes/yard_parts.h"

using namespace engine;
using content::part;

namespace yard {

namespace {

// Taken from the camera's own constant so the two cannot drift apart. The player, dog, mounts,
// sheep, demonstration rider, stable master and dummy are all put on this layer.
constexpr int kCharacters = FollowCameraC::kCharacterLayer;

// Position is in world space even with a parent, which is why callers that nest objects pass full
// yard coordinates, such as a den at 112 under a parent at 96. The yaw is in degrees about the
// vertical.
GameObject& at(const std::string& name, Vec3 position, float yaw = 0.0f,
               Transform* parent = nullptr) {
    GameObject& g = createObject(name, parent);
    g.transform().setPosition(position);
    g.transform().setEulerAngles({0, yaw, 0});
    return g;
}

// A solid, invisible box (walls the eye already sees as fences or buildings).
void solid(GameObject& g, Vec3 size, Vec3 centre) {
    // The centre is in the object's own space, so a box standing on the ground needs half its
    // height there, as the fence does with 1.4 and 0.7.
    g.setTag("Wall");
    g.addComponent<BoxCollider>(size).setCenter(centre);
}

// A straight run of white rails from a to b, solid.
void fence(GameObject& parent, Vec3 a, Vec3 b, const std::string& name = "Fence") {
    const auto white = content::material("yardFence", {0.96f, 0.95f, 0.92f, 1});
    const Vec3 d = b - a;
    const float len = magnitude(d);
    // Two equal ends give no direction and a box without length, so nothing is built.
    if (len < 0.01f) return;
    // Turns the run's own z axis along the line. From (-52, -36) to (-4.5, -36) the difference is
    // 47.5 in x and 0 in z, which gives 90 degrees; the collider and rails can then simply be
    // `len` long in z.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    GameObject& run = at(name, (a + b) * 0.5f, yaw, &parent.transform());
    solid(run, {0.3f, 1.4f, len}, {0, 0.7f, 0});
    part(run, "RailHigh", "box", white, {0, 1.1f, 0}, {0.08f, 0.1f, len});
    part(run, "RailLow", "box", white, {0, 0.6f, 0}, {0.08f, 0.1f, len});
    // Counts the gaps between posts, not the posts: 47.5 m gives 11 gaps and 12 posts about 4.3 m
    // apart. The minimum of 1 keeps runs under 4 m from dividing by zero and still puts a post at
    // both ends.
    const int posts = std::max(1, static_cast<int>(len / 4.0f));
    for (int i = 0; i <= posts; ++i)
        part(run, "Post", "box", white,
             {0, 0.65f, -len * 0.5f + len * static_cast<float>(i) / static_cast<float>(posts)},
             {0.16f, 1.3f, 0.16f});
}

} // namespace

// Built on the first call and shared by each Animator that gets it, so an edit to the returned
// graph reaches them all. Walk and idle swap on the "vertical" value around 0.1. No transition
// leads into jump, hurt, attack or the dodges, so those states have to be played by name.
std::shared_ptr<AnimatorController> riderGraph() {
    static std::shared_ptr<AnimatorController> graph = [] {
        auto g = std::make_shared<AnimatorController>("Rider");
        g->addFloat("horizontal").addFloat("vertical").addBool("jump").addBool("hurt");
        g->addBool("isRunning").addInt("weaponType").addTrigger("riding").addTrigger("getoff");
        g->addState("idle", 1.0f, true).addState("walk", 0.8f, true).addState("jump", 0.6f);
        g->addState("hurt", 0.3f).addState("attack", 0.45f);
        g->addState("GetOn", 0.8f).addState("Riding", 1.0f, true).addState("GetOff", 0.7f);
        g->addState("DodgeForward", 0.5f).addState("DodgeBack", 0.5f);
        g->addState("DodgeLeft", 0.5f).addState("DodgeRight", 0.5f);
        g->setDefaultState("idle");
        g->addTransition("idle", "walk").greater("vertical", 0.1f);
        g->addTransition("walk", "idle").less("vertical", 0.1f);
        // Mounting can interrupt whatever is playing. GetOn runs its full length and hands over to
        // Riding, which loops until the "getoff" trigger.
        g->addAnyStateTransition("GetOn").trigger("riding");
        g->addTransition("GetOn", "Riding").afterExitTime(1.0f);
        g->addAnyStateTransition("GetOff").trigger("getoff");
        // The one-off states return to idle once they have played through; without these
        // transitions the rider would stay in the last one.
        for (const char* s : {"GetOff", "jump", "hurt", "attack", "DodgeForward", "DodgeBack",
                              "DodgeLeft", "DodgeRight"})
            g->addTransition(s, "idle").afterExitTime(1.0f);
        return g;
    }();
    return graph;
}

// The rider's shot and slash (the wilds are where they are needed).
ObjectTemplate shotTemplate() {
    // Each call returns a recipe; the lambda runs for every shot that is made from it, so parts
    // and components are fresh each time.
    return {.name = "Shot", .build = [](GameObject& root) {
                const auto glow = content::material("shotGlow", {1.0f, 0.85f, 0.35f, 1});
                part(root, "Spark", "sphere", glow, {0, 0, 0}, Vec3(0.35f));
                // A trigger reports what it overlaps without pushing it, and the kinematic body
                // leaves the movement to the script instead of gravity.
                root.addComponent<SphereCollider>(0.3f).setTrigger(true);
                root.addComponent<Rigidbody>().setKinematic(true);
                root.addComponent<ProjectileStatusC>();
                auto& flight = root.addComponent<BulletShotC>();
                flight.Speed = 24.0f;
                flight.duration = 1.2f;
            }};
}

ObjectTemplate slashTemplate() {
    return {.name = "Slash", .build = [](GameObject& root) {
                const auto arc = content::material("slashArc", {0.9f, 0.95f, 1.0f, 0.5f});
                part(root, "Arc", "box", arc, {0, 0, 0}, {1.6f, 0.06f, 0.5f}, {0, 0, 12});
                // The trigger is 1.0 tall while the arc drawn is 0.06 thick, so a slash reaches
                // targets well above and below what the eye sees.
                root.addComponent<BoxCollider>(Vec3(1.6f, 1.0f, 0.6f)).setTrigger(true);
                root.addComponent<Rigidbody>().setKinematic(true);
                root.addComponent<ProjectileStatusC>();
                root.addComponent<BulletSetParentC>().duration = 0.25f;
            }};
}

// Describes the rider on foot. Nothing here runs until the template is instantiated, and it runs
// again for each new player. Later parts lean on earlier ones: the model is fitted to the
// controller, and the status, attack and gait all refer to the model.
ObjectTemplate playerTemplate() {
    return ObjectTemplate{"Player", kIdentity, [](GameObject& root) {
                              root.setTag("Player");
                              root.setLayer(kCharacters);
                              auto& cc = root.addComponent<CharacterController>(0.35f, 1.8f);
                              // Half of the 1.8 height, which puts the capsule's foot at the
                              // object's origin.
                              cc.setCenter({0, 0.9f, 0});
                              auto& motor = root.addComponent<CharacterMotor>();
                              motor.maxForwardSpeed = motor.maxSidewaysSpeed = 6.0f;
                              // With gravity 22, rising 1.1 m takes a take-off speed of about 7
                              // m/s, the square root of 2 x 22 x 1.1. Raise gravity alone and the
                              // jump gets shorter in time, not in height.
                              motor.jumpHeight = 1.1f;
                              motor.gravity = 22.0f;
                              content::WalkerLook look;
                              // Read when the player is made, not when the template is, so the
                              // outfit stored at that moment is the one worn.
                              look.outfit = Prefs::getInt(prefs::JockeyTex);
                              GameObject& model = content::walkerModel(root, look);
                              scenes::standOnGround(model, cc);
                              model.addComponent<Animator>(riderGraph());
                              auto& status = root.addComponent<CharacterStatusC>();
                              status.mainModel = Ref<GameObject>(model);
                              // The name must match the spawn object made in buildStart, which the
                              // gates also name for arrivals.
                              status.respawnOnDeath = true;
                              status.spawnPointName = "PlayerSpawn1";
                              auto& attack = root.addComponent<CharacterAttackC>();
                              attack.mainModel = Ref<GameObject>(model);
                              // The point hangs 0.55 to the rider's side and moves and turns with
                              // the rider as a child of the root.
                              GameObject& zoom = createObject("ZoomPoint", &root.transform());
                              zoom.transform().setLocalPosition({0.55f, 0.0f, 0.0f});
                              attack.cameraZoomPoint = Ref<GameObject>(zoom);
                              // The animation driver before the controller: it tells the attack
                              // which animation path this rider uses before the controller reads
                              // it.
                              root.addComponent<PlayerGraphAnimationC>();
                              auto& input = root.addComponent<PlayerInputControllerC>();
                              // Equal to the motor's top speed set above; change the two together
                              // if walking is to stay at the motor's pace.
                              input.walkSpeed = 6.0f;
                              input.sprintSpeed = 11.0f;
                              input.doubleJump = true;
                              input.dodgeRollSetting.canDodgeRoll = true;
                              // These four names must match states in riderGraph, which spells
                              // them the same way.
                              input.dodgeRollSetting.dodgeForward = "DodgeForward";
                              input.dodgeRollSetting.dodgeBack = "DodgeBack";
                              input.dodgeRollSetting.dodgeLeft = "DodgeLeft";
                              input.dodgeRollSetting.dodgeRight = "DodgeRight";
                              root.addComponent<SwitchAimModeC>();
                              auto& skills = root.addComponent<AttackSkillsC>();
                              // The templates are stored here as recipes; no shot or slash exists
                              // until the skill makes one.
                              skills.shot = shotTemplate();
                              skills.slash = slashTemplate();
                              root.addComponent<GamePlay>().PopUpsTemplate = scorePopUpTemplate();
                              root.addComponent<EnemyHealthC>();
                              root.addComponent<WalkerGait>().model = Ref<GameObject>(model);
                              auto& bars = root.addComponent<HealthBarC>();
                              // The bar lives on the player itself, so it comes and goes with each
                              // player built from this template.
                              bars.player = Ref<GameObject>(root);
                              bars.maxHpBar.clear(); // the yard's canvas draws the frame
                              bars.textStyle.fontSize = 26;
                              bars.textStyle.alignment = TextAnchor::MiddleCenter;
                              bars.hpTextStyle.fontSize = 14;
                              bars.hpTextStyle.alignment = TextAnchor::MiddleCenter;
                          }};
}

// The dog that comes to the whistle. It is put together like the player, with controller, motor,
// status and attack, but AllyAIC stands where the player has an input controller.
ObjectTemplate dogTemplate() {
    return ObjectTemplate{
        "Dog", kIdentity, [](GameObject& root) {
            root.setLayer(kCharacters);
            // Centre 0.42 with height 0.8 leaves the capsule's foot 0.02 above the ground.
            root.addComponent<CharacterController>(0.3f, 0.8f).setCenter({0, 0.42f, 0});
            root.addComponent<CharacterMotor>().jumpingEnabled = false;
            GameObject& model = content::dogModel(root, {0.72f, 0.5f, 0.28f, 1});
            scenes::standOnGround(model, *root.getComponent<CharacterController>());
            auto& status = root.addComponent<CharacterStatusC>();
            status.maxHealth = 60;
            status.mainModel = Ref<GameObject>(model);
            // The dog leaves a puff behind instead of a body: 16 particles in one burst at time
            // zero and none after. They live 0.7 s at most, so destroying the object after 1 s
            // cuts none of them short.
            status.deathBody = ObjectTemplate{"DogPuff", kIdentity, [](GameObject& puff) {
                                                  auto& p = puff.addComponent<ParticleSystem>();
                                                  p.looping = false;
                                                  p.rateOverTime = 0.0f;
                                                  p.bursts.push_back({0.0f, 16});
                                                  p.startLifetime = {0.4f, 0.7f};
                                                  p.startSpeed = {1.0f, 2.5f};
                                                  p.startSize = {0.3f, 0.5f};
                                                  p.startColor = {1, 1, 1, 0.8f};
                                                  p.endColor = {1, 1, 1, 0};
                                                  destroy(puff, 1.0f);
                                              }};
            // The dog uses the same attack component as the player, so it has to be marked as not
            // under the player's control.
            root.addComponent<CharacterAttackC>().playerControlled = false;
            root.addComponent<AllyAIC>();
            auto& gait = root.addComponent<MountGait>();
            gait.model = Ref<GameObject>(model);
            // Its bar is the yard's pet panel, handed over by the whistle.
            root.addComponent<HealthBar1>();
        }};
}

// Instantiating this is the whistle itself: the sound plays on waking and SpawnPetC holds the
// dog's template. The same recipe serves the yard's PetWhistle and the first skill in the
// database.
ObjectTemplate whistleTemplate() {
    return ObjectTemplate{"Whistle", kIdentity, [](GameObject& root) {
                              root.addComponent<ProjectileStatusC>();
                              root.addComponent<SpawnPetC>().petTemplate = dogTemplate();
                              root.addComponent<AudioSource>(content::sound("click")).playOnAwake =
                                  true;
                          }};
}

namespace {

// Lays the ground, the outer fence and the ring of trees. The fence leaves two openings, one for
// the map gate and one for the wilds, and their sizes have to agree with the gates built later.
void buildGround() {
    // Named as the wandering animals know the ground they need not turn from.
    GameObject& ground = createObject("Terrain");
    ground.addComponent<PlaneCollider>();
    // Flat layers are stacked by small steps in height: grass at 0, earth and moss at 0.01, sand
    // at 0.02 and the gates' glow at 0.03. At equal heights overlapping planes would flicker.
    part(ground, "GrassMesh", "plane", content::ground("grass", 40.0f), {0, 0, 0}, {260, 1, 260});
    part(ground, "YardEarth", "plane", content::ground("earth", 8.0f), {0, 0.01f, -4}, {34, 1, 44});
    // The yard's outer fence keeps the walk inside.
    GameObject& outer = createObject("OuterFence");
    // The gap from -4.5 to 4.5 is the 9 m width of the map gate's trigger. The menu gate at x =
    // -30 has no gap; its trigger reaches 0.75 m to either side of the fence line and can be
    // entered from the yard.
    fence(outer, {-52, 0, -36}, {-4.5f, 0, -36});
    fence(outer, {4.5f, 0, -36}, {64, 0, -36});
    // The east side opens onto the wilds through their gate.
    fence(outer, {64, 0, -36}, {64, 0, -5});
    // Together with the run before it this leaves 10 m open, from z -5 to 5, where buildWilds sets
    // its two pillars.
    fence(outer, {64, 0, 5}, {64, 0, 30});
    fence(outer, {64, 0, 30}, {-52, 0, 30});
    fence(outer, {-52, 0, 30}, {-52, 0, -36});
    // Trees beyond the fence.
    const auto trunk = content::material("trunk", {0.36f, 0.25f, 0.16f, 1});
    const auto crown = content::material("yardTree", {0.27f, 0.48f, 0.2f, 1});
    GameObject& trees = createObject("Trees");
    // The trees stand on an ellipse around (6, -3), the middle of the fenced yard, with radii 78
    // and 58. The yard's corners fall inside it, for (64, 30) gives about 0.88 of the way in
    // squared terms. Towards the east the ring passes through the wilds: tree 0 is at x = 84.
    for (int i = 0; i < 26; ++i) {
        const float a = static_cast<float>(i) / 26.0f * 6.2831853f;
        const Vec3 p(6.0f + 78.0f * std::cos(a), 0.0f, -3.0f + 58.0f * std::sin(a));
        GameObject& t = at("Tree", p, static_cast<float>(i * 37), &trees.transform());
        // Three sizes in turn: 0.9, 1.15 and 1.4. The trunk is 4s tall and centred at 2s, so the
        // crown placed at 4s begins where the trunk ends.
        const float s = 0.9f + 0.25f * static_cast<float>(i % 3);
        part(t, "Trunk", "cylinder", trunk, {0, 2.0f * s, 0}, {0.5f * s, 4.0f * s, 0.5f * s});
        part(t, "Crown", "cone", crown, {0, 4.0f * s, 0}, {5.0f * s, 2.4f * s, 5.0f * s});
    }
}

// Builds the long stable block with its doors, the stable master in front of it and the two
// troughs. The block is 8 deep around z = 21, so its front wall is at z = 17 and all that people
// use has to stand south of that.
void buildStables() {
    const auto wall = content::material("stableWall", {0.62f, 0.32f, 0.2f, 1});
    const auto trim = content::material("stableTrim", {0.95f, 0.93f, 0.86f, 1});
    const auto roof = content::material("stableRoof", {0.28f, 0.3f, 0.34f, 1});
    const auto door = content::material("stableDoor", {0.35f, 0.2f, 0.12f, 1});
    GameObject& stable = at("Stables", {0, 0, 21});
    // One box closes off the whole building; the doors are painted on and do not open.
    solid(stable, {36, 5, 8}, {0, 2.5f, 0});
    part(stable, "Walls", "box", wall, {0, 2.2f, 0}, {36, 4.4f, 8});
    // The two halves tilt by 25 degrees in opposite directions and meet above the middle as a
    // ridge.
    part(stable, "RoofFront", "box", roof, {0, 5.0f, -2.1f}, {37, 0.25f, 4.8f}, {-25, 0, 0});
    part(stable, "RoofBack", "box", roof, {0, 5.0f, 2.1f}, {37, 0.25f, 4.8f}, {25, 0, 0});
    part(stable, "Clock", "cylinder", trim, {0, 4.2f, -4.05f}, {1.0f, 0.1f, 1.0f}, {90, 0, 0});
    // Eight doors 4.5 apart run from -15.75 to 15.75, even about the middle. They stand 0.02 and
    // their trim 0.05 in front of the wall's face at -4, so neither sinks into it.
    for (int i = 0; i < 8; ++i) {
        const float x = -15.75f + 4.5f * static_cast<float>(i);
        part(stable, "StallDoor", "box", door, {x, 1.2f, -4.02f}, {2.2f, 2.4f, 0.08f});
        part(stable, "StallTrim", "box", trim, {x, 2.45f, -4.05f}, {2.5f, 0.12f, 0.1f});
    }
    // The stable master, who keeps an eye on the yard.
    GameObject& master = at("StableMaster", {-6.5f, 0, 15.5f}, 160.0f);
    master.setTag("Master");
    master.setLayer(kCharacters);
    master.addComponent<CapsuleCollider>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
    content::WalkerLook look;
    look.outfit = 4;
    look.cap = {0.2f, 0.35f, 0.2f, 1};
    look.breeches = {0.3f, 0.25f, 0.2f, 1};
    content::walkerModel(master, look);
    // The number in the text is written by hand; it has to follow the count in buildHorseshoes and
    // the arena gate's condition.
    master.addComponent<YardSign>().text = "Stable master: \"Find the three horseshoes!\"";

    // Hay and water: the horses eat when the player walks up (before the first race).
    const auto wood = content::material("trough", {0.45f, 0.3f, 0.18f, 1});
    const auto hay = content::material("hay", {0.9f, 0.78f, 0.35f, 1});
    const auto water = content::material("water", {0.3f, 0.55f, 0.85f, 1});
    // Pass 0 makes the hay trough on the west side, pass 1 the water trough on the east.
    for (int i = 0; i < 2; ++i) {
        GameObject& t =
            at(i == 0 ? "HayTrough" : "WaterTrough", {i == 0 ? -11.0f : 11.0f, 0, 14}, 0.0f);
        solid(t, {2.6f, 0.8f, 1.0f}, {0, 0.4f, 0});
        // A second box on the same object: the first stops the player, this larger trigger notices
        // them. It reaches 1 m beyond the trough in front and behind and 0.7 m at each end, so it
        // can be entered though the trough is solid.
        auto& zone = t.addComponent<BoxCollider>(Vec3(4.0f, 2.0f, 3.0f));
        zone.setTrigger(true);
        zone.setCenter({0, 1, 0});
        part(t, "Box", "box", wood, {0, 0.4f, 0}, {2.6f, 0.8f, 1.0f});
        part(t, "Fill", "box", i == 0 ? hay : water, {0, 0.78f, 0}, {2.4f, 0.1f, 0.8f});
        auto& clips = t.addComponent<ClipPlayer>();
        // Off, so the clip waits to be played rather than starting with the scene.
        clips.playAutomatically = false;
        clips.addClip(AnimationClip::create("Kang|IdleB", 2.0f));
        t.addComponent<FoodScript>();
    }
}

// A mount standing saddled in the yard, free to ride.
GameObject& buildMount(const std::string& name, Vec3 where, float yaw,
                       const content::MountLook& look) {
    // Assembles the mount in order: body and motor, then the model fitted to that body, then the
    // animator on the model, and last the controller, which takes references to all of these.
    GameObject& root = at(name, where, yaw);
    root.setTag("Mount");
    root.setLayer(kCharacters);
    auto& cc = root.addComponent<CharacterController>(0.6f, 2.6f);
    cc.setCenter({0, 1.3f, 0});
    auto& motor = root.addComponent<CharacterMotor>();
    motor.gravity = 22.0f;
    motor.jumpHeight = 1.5f;
    motor.groundAcceleration = 30.0f;
    GameObject& model = content::riderlessMountModel(root, look);
    scenes::standOnGround(model, cc);
    // The animator sits on the model and not on the root, so the controller is given a reference
    // to it further down.
    auto& animator = model.addComponent<Animator>(scenes::mountGraph(scenes::MountGraphFor::Yard));
    root.addComponent<MountGait>().model = Ref<GameObject>(model);
    root.addComponent<AudioSource>().setVolume(0.4f);
    // One point serves both as the place to get on and as the rider's seat. As a child of the root
    // it travels with the mount.
    GameObject& seat = createObject("Seat", &root.transform());
    seat.transform().setLocalPosition({0, 1.05f, -0.1f});
    auto& mount = root.addComponent<MountControllerC>();
    // Slower than the race mounts, whose run speeds start at 9. The top speed of 11 equals the
    // rider's own sprint.
    mount.runSpeed = 6.0f;
    mount.EasySpeed = 4.0f;
    mount.MaxRunSpeed = 11.0f;
    mount.mainModel = Ref<GameObject>(model);
    mount.RacerAnimator = Ref<Animator>(animator);
    mount.useGraph = true;
    mount.walkingSound = content::sound("gallop");
    mount.getOnPosition = Ref<GameObject>(seat);
    mount.mountPoint = Ref<GameObject>(seat);
    mount.onRiding = false; // standing free, waiting for a rider
    GameObject& fx = createObject("SpeedParticles", &root.transform());
    fx.transform().setLocalPosition({0, 0.2f, -1.0f});
    // The object starts switched off; the controller holds the reference with which to switch it
    // on.
    fx.setActive(false);
    mount.speedParticles = Ref<GameObject>(fx);
    return root;
}

// Builds a closed pen of 26 by 24 m and four sheep inside it. It has no gate, so the rails keep
// the sheep in and the player out alike.
void buildPaddock() {
    GameObject& paddock = createObject("Paddock");
    fence(paddock, {-44, 0, -14}, {-18, 0, -14});
    fence(paddock, {-18, 0, -14}, {-18, 0, 10});
    fence(paddock, {-18, 0, 10}, {-44, 0, 10});
    fence(paddock, {-44, 0, 10}, {-44, 0, -14});
    // The sheep graze and wander here, turning back from the rails.
    GameObject& animals = createObject("PaddockAnimals", &paddock.transform());
    // All four spots lie inside the rails, which run from x -44 to -18 and z -14 to 10. A new spot
    // has to as well.
    const Vec3 spots[] = {{-36, 0, -6}, {-28, 0, 2}, {-24, 0, -9}, {-38, 0, 5}};
    int n = 0;
    for (const Vec3& p : spots) {
        // Counted up before use, so names start at Sheep1 and the first sheep already gets a turn
        // and a wait of its own: 85 degrees and 0.7 s.
        ++n;
        GameObject& sheep = at("Sheep" + std::to_string(n), p,
                               50.0f + 35.0f * static_cast<float>(n), &animals.transform());
        sheep.setLayer(kCharacters);
        sheep.addComponent<CharacterController>(0.5f, 1.2f).setCenter({0, 0.6f, 0});
        GameObject& model = content::sheepModel(sheep);
        auto& gait = sheep.addComponent<MountGait>();
        gait.model = Ref<GameObject>(model);
        auto& clips = model.addComponent<ClipPlayer>();
        // The clip names are the link to the wandering script, which asks for "Graze" and "Walk"
        // by the strings set below.
        clips.addClip(AnimationClip::create("Graze", 2.0f, WrapMode::Loop));
        clips.addClip(AnimationClip::create("Walk", 1.0f, WrapMode::Loop));
        auto& wander = sheep.addComponent<MyPatrollingAIScript>();
        wander.speed = 1.2f;
        wander.idleDuration = 3.0f;
        wander.moveDuration = 2.5f;
        wander.mainModel = Ref<GameObject>(model);
        wander.idleAnimation = "Graze";
        wander.movingAnimation = "Walk";
        // The waits are 0.7, 1.4, 2.1 and 2.8, all within one idle spell of 3.
        wander.wait = static_cast<float>(n) * 0.7f; // not all in step
    }
}

// One jump of the arena: rods between two posts, and the volume the
// demonstration rider jumps in.
void buildJump(GameObject& parent, int index, Vec3 where, float yaw) {
    // Everything below hangs from this object in local coordinates, so its yaw turns rods, posts
    // and volume together.
    GameObject& jump = at("Jump" + std::to_string(index), where, yaw, &parent.transform());
    const auto red = content::material("arenaRod", {0.85f, 0.16f, 0.12f, 1});
    const auto white = content::material("arenaRodWhite", {0.97f, 0.97f, 0.95f, 1});
    const auto post = content::material("arenaPost", {0.2f, 0.35f, 0.75f, 1});
    // The volume is a trigger 5 long and 4 high around the jump, so it is entered 2.5 before the
    // rods. It is a separate object because it needs the tag \"Obstacle\" while the rods carry
    // \"Rod\".
    GameObject& volume = createObject("JumpVolume", &jump.transform());
    volume.setTag("Obstacle");
    auto& box = volume.addComponent<BoxCollider>(Vec3(5.0f, 4.0f, 5.0f));
    box.setTrigger(true);
    box.setCenter({0, 2, 0});
    for (int r = 0; r < 2; ++r) {
        GameObject& rod = createObject("Rod", &jump.transform());
        rod.setTag("Rod");
        rod.transform().setLocalPosition({0, r == 0 ? 0.45f : 0.85f, 0});
        rod.addComponent<BoxCollider>(Vec3(4.0f, 0.12f, 0.14f));
        // The index shifts the pattern from jump to jump: jump 1 has red below white, jump 2 white
        // below red.
        part(rod, "RodMesh", "box", (r + index) % 2 ? red : white, Vec3(0.0f),
             {4.0f, 0.12f, 0.14f});
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject& p = createObject("Post", &jump.transform());
        p.setTag("Obstacle");
        // The posts are 0.3 wide and centred at 2.15, so their inner faces are at 2.0, just where
        // the 4 m rods end.
        p.transform().setLocalPosition({side * 2.15f, 0, 0});
        p.addComponent<BoxCollider>(Vec3(0.3f, 1.5f, 0.3f)).setCenter({0, 0.75f, 0});
        part(p, "PostMesh", "box", post, {0, 0.75f, 0}, {0.3f, 1.5f, 0.3f});
    }
}

// The list is captured by value, because the template is kept by DemoRestart and used again long
// after buildArena's own vector has gone.
ObjectTemplate demoRiderTemplate(std::vector<Ref<GameObject>> checkpoints) {
    return ObjectTemplate{
        "DemoRider", kIdentity, [checkpoints](GameObject& root) {
            root.setLayer(kCharacters);
            // Kinematic, so RaceController moves the rider along the checkpoints and neither
            // gravity nor a push does.
            root.addComponent<Rigidbody>().setKinematic(true);
            root.addComponent<BoxCollider>(Vec3(1.0f, 2.4f, 2.4f)).setCenter({0, 1.3f, 0});
            content::MountLook look;
            look.coat = {0.2f, 0.12f, 0.08f, 1};
            look.silks = {0.95f, 0.75f, 0.1f, 1};
            look.cap = {0.1f, 0.1f, 0.1f, 1};
            GameObject& model = content::mountModel(root, look);
            auto& animator =
                model.addComponent<Animator>(scenes::mountGraph(scenes::MountGraphFor::Yard));
            root.addComponent<MountGait>().model = Ref<GameObject>(model);
            auto& runner = root.addComponent<RaceController>();
            runner.CheckPoint = checkpoints;
            runner.Speed = 9.0f;
            runner.JockeyRacer = Ref<Animator>(animator);
        }};
}

// Builds the show ring, its locked gate and the demonstration course. Order matters near the end:
// the checkpoints have to exist before the rider's template copies the list, and the template
// before the first rider is made from it.
void buildArena() {
    GameObject& arena = createObject("Arena");
    part(arena, "Sand", "plane", content::ground("sand", 6.0f), {37, 0.02f, -4}, {38, 1, 34});
    fence(arena, {18, 0, -21}, {56, 0, -21});
    fence(arena, {56, 0, -21}, {56, 0, 13});
    fence(arena, {56, 0, 13}, {18, 0, 13});
    // Between this run and the next the west side is open from z -3 to 3, the gap that the gate's
    // leaf fills.
    fence(arena, {18, 0, 13}, {18, 0, 3});
    fence(arena, {18, 0, -3}, {18, 0, -21});
    // The gate, shut until every horseshoe has been found.
    GameObject& gate = at("ArenaGate", {18, 0, -3});
    auto& swing = gate.addComponent<SwingGate>();
    GameObject& hinge = createObject("Hinge", &gate.transform());
    swing.hinge = Ref<GameObject>(hinge);
    const auto gateWood = content::material("arenaGate", {0.55f, 0.35f, 0.2f, 1});
    GameObject& leaf = createObject("Leaf", &hinge.transform());
    leaf.transform().setLocalPosition({0, 0, 3});
    solid(leaf, {0.3f, 1.6f, 6.0f}, {0, 0.8f, 0});
    part(leaf, "Bar1", "box", gateWood, {0, 1.2f, 0}, {0.1f, 0.14f, 6});
    part(leaf, "Bar2", "box", gateWood, {0, 0.7f, 0}, {0.1f, 0.14f, 6});
    part(leaf, "Brace", "box", gateWood, {0, 0.95f, 0}, {0.08f, 0.12f, 6.4f}, {24, 0, 0});
    GameObject& condition = at("ArenaGateCondition", {18, 0, 0});
    auto& cond = condition.addComponent<GlobalConditionC>();
    // Ties the gate to the horseshoes, which carry the same event id 1. The value 3 is their
    // number: with a fourth shoe and no change here, three would be enough to open the gate.
    cond.eventId = 1;
    cond.conditionValue = 3;
    cond.eventAction = EvAction::None;
    cond.targetObject = Ref<GameObject>(gate);
    // The name of the message sent to the gate object, where SwingGate sits. It is a plain string,
    // so the compiler will not notice a rename on either side.
    cond.sendMsgTo = "Open";
    // Keeps the condition being tested, since the shoes are found long after the scene starts.
    cond.keepUpdate = true;

    // The course: three jumps on a loop, the demonstration rider's checkpoints
    // around it and the finish volume where it pulls up.
    GameObject& course = createObject("Course", &arena.transform());
    // A jump's rods lie along its own x axis. The rider passes jumps 1 and 3 travelling in x, so
    // these are turned by 90 degrees; jump 2 is passed travelling in z and stays at 0.
    buildJump(course, 1, {37, 0, -15}, 90.0f);
    buildJump(course, 2, {50, 0, -4}, 0.0f);
    buildJump(course, 3, {37, 0, 7}, 90.0f);
    std::vector<Ref<GameObject>> points;
    // The order is the riding order: east past jump 1, north past jump 2, west past jump 3 and
    // down to the finish. Each jump lies on the straight line between two of these points.
    const Vec3 loop[] = {{26, 0, -15}, {44, 0, -15}, {50, 0, -10}, {50, 0, 2},
                         {44, 0, 7},   {28, 0, 7},   {24, 0, 0}};
    int i = 0;
    for (const Vec3& p : loop)
        points.emplace_back(at("CheckPoint" + std::to_string(++i), p, 0.0f, &course.transform()));
    // Shares its place with the seventh checkpoint, so the rider arrives in the finish volume as
    // the loop ends.
    GameObject& finish = at("DemoFinish", {24, 0, 0}, 0.0f, &course.transform());
    finish.setTag("Finish");
    auto& fb = finish.addComponent<BoxCollider>(Vec3(5.0f, 4.0f, 2.0f));
    fb.setTrigger(true);
    fb.setCenter({0, 2, 0});

    // The rider starts at the arena's west end; walking through the start
    // line inside the gate sends a fresh one round.
    GameObject& restart = at("DemoStart", {21.5f, 0, 0});
    auto& trig = restart.addComponent<BoxCollider>(Vec3(1.0f, 3.0f, 6.0f));
    trig.setTrigger(true);
    trig.setCenter({0, 1.5f, 0});
    auto& demo = restart.addComponent<DemoRestart>();
    demo.rider = demoRiderTemplate(points);
    demo.startPosition = {24, 0, -15};
    // Faces the rider east, towards the first checkpoint 2 m ahead.
    demo.startRotation = euler(0, 90, 0);
    // The first rider sets off with the scene. It is kept as `current` so the restart has a hold
    // on the one already in the ring.
    demo.current = Ref<GameObject>(instantiate(demo.rider, demo.startPosition, demo.startRotation));
}

// The wilds beyond the east gate: boars keep coming from their dens up to a
// few at a time, and a thorn patch scratches whoever walks into it. The
// bars show the damage; a rider who falls comes back at the yard's spawn.
void buildWilds() {
    // The moss covers x 66 to 126. The yard's own east fence serves as the west side, so the
    // opening at the gate is the way between the two.
    GameObject& wilds = at("Wilds", {96, 0, 0});
    part(wilds, "WildGrass", "plane", content::ground("moss", 10.0f), {0, 0.01f, 0}, {60, 1, 56});
    fence(wilds, {64, 0, -30}, {126, 0, -30});
    fence(wilds, {126, 0, -30}, {126, 0, 30});
    fence(wilds, {126, 0, 30}, {64, 0, 30});
    fence(wilds, {64, 0, -36}, {64, 0, -30});
    GameObject& signpost = at("WildsSign", {60, 0, 8}, 90.0f);
    signpost.addComponent<YardSign>().text = "The wilds: boars and thorns. F to swing, G to shoot";

    // The dens, and the spawner that keeps a few boars about.
    GameObject& dens = at("Dens", {96, 0, 0});
    auto& spawner = dens.addComponent<spawnEnemy>();
    // The list holds a single template, so each den sends out boars.
    spawner.enemy = {scenes::boarTemplate()};
    spawner.spawnTime = 6.0f;
    spawner.SpawnLimit = 4;
    const auto rock = content::material("denRock", {0.45f, 0.42f, 0.4f, 1});
    // Each den's object is itself the spawn point. Its rock is set back so that it ends 0.4 behind
    // that point, and a boar does not appear inside the stone.
    for (const Vec3 p : {Vec3(112, 0, -18), Vec3(118, 0, 12), Vec3(100, 0, 22)}) {
        GameObject& den = at("Den", p, 0.0f, &dens.transform());
        part(den, "Rock", "sphere", rock, {0, 0.6f, -1.5f}, {3.0f, 1.6f, 2.2f});
        spawner.spawnPoints.emplace_back(den);
    }

    // The thorns: a trigger that hurts on every step into it.
    GameObject& thorns = at("Thorns", {86, 0, -12});
    auto& area = thorns.addComponent<BoxCollider>(Vec3(8, 2, 6));
    area.setTrigger(true);
    area.setCenter({0, 1, 0});
    thorns.addComponent<DamageAreaC>().damage = 15;
    const auto bramble = content::material("bramble", {0.25f, 0.3f, 0.12f, 1});
    const auto berry = content::material("berry", {0.55f, 0.08f, 0.15f, 1});
    // Five to a row by remainder and whole division: rows at z -2.5, -0.1 and 2.3, the last with
    // four plants. All centres stay inside the 8 by 6 trigger.
    for (int i = 0; i < 14; ++i) {
        const float x = -3.5f + static_cast<float>(i % 5) * 1.7f;
        const float z = -2.5f + static_cast<float>(i / 5) * 2.4f;
        part(thorns, "Bramble", "cone", bramble, {x, 0.5f, z}, {1.2f, 1.0f + 0.15f * (i % 3), 1.2f},
             {0, static_cast<float>(i * 41), 0});
        part(thorns, "Berry", "sphere", berry, {x + 0.3f, 0.9f, z + 0.2f}, Vec3(0.15f));
    }
    GameObject& gate = at("WildsGate", {64, 0, 0}, 90.0f);
    const auto stone = content::material("gateStone", {0.7f, 0.68f, 0.64f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // World coordinates again, despite the parent: the pillars land at z -5 and 5, on the two
        // fence ends.
        GameObject& post = at("Post", {64, 0, side * 5.0f}, 90.0f, &gate.transform());
        solid(post, {1.0f, 4.0f, 1.0f}, {0, 2.0f, 0});
        part(post, "Pillar", "box", stone, {0, 2.0f, 0}, {1.0f, 4.0f, 1.0f});
    }
}

// A gate of two posts and a banner, with the teleporter's volume between them.
void buildGate(const std::string& name, Vec3 where, float yaw, Color colour,
               const std::string& scene, bool allowMount, const std::string& sign) {
    // Used for both ways out of the yard. The gate is an open arch: the posts are solid, while the
    // space between them holds just the trigger with the teleporter.
    GameObject& gate = at(name, where, yaw);
    // The name carries the gate's own, so each gate has its own paint, while the stone goes by one
    // name shared with the wilds' gate.
    const auto paint = content::material(name + "Paint", colour);
    const auto stone = content::material("gateStone", {0.7f, 0.68f, 0.64f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // The offset is turned by the yaw by hand, because at() takes world positions and would
        // not do it. With posts 1 m thick at 5 to each side, the opening is 9 m, as wide as the
        // trigger.
        GameObject& post =
            at("Post", where + euler(0, yaw, 0) * Vec3(side * 5.0f, 0, 0), yaw, &gate.transform());
        solid(post, {1.0f, 5.0f, 1.0f}, {0, 2.5f, 0});
        part(post, "Pillar", "box", stone, {0, 2.5f, 0}, {1.0f, 5.0f, 1.0f});
    }
    part(gate, "Banner", "box", paint, {0, 4.6f, 0}, {9.2f, 0.9f, 0.25f});
    part(gate, "Glow", "plane", paint, {0, 0.03f, 0}, {9, 1, 2.5f});
    auto& volume = gate.addComponent<BoxCollider>(Vec3(9.0f, 4.0f, 1.5f));
    volume.setTrigger(true);
    volume.setCenter({0, 2, 0});
    auto& tp = gate.addComponent<TeleporterC>();
    // Has to be a name registered in registerGameScenes, spelled the same.
    tp.teleportToMap = scene;
    tp.spawnPointName = "PlayerSpawn1";
    // True for the map gate, which may be ridden through, and false for the menu gate.
    tp.allowMountEnter = allowMount;
    // The sign stands 4 m along the gate's own z, on the yard side: for the map gate at z = -36
    // that is z = -32.
    GameObject& signpost = at(name + "Sign", where + euler(0, yaw, 0) * Vec3(0, 0, 4.0f), yaw);
    signpost.addComponent<YardSign>().text = sign;
}

// Lays out the three shoes that open the arena. They are made without a parent and named
// Horseshoe1 to Horseshoe3, since buildStart looks them up as root objects by those names to
// animate them. A further spot also needs its name there and a new count in the gate's condition.
void buildHorseshoes() {
    const Vec3 spots[] = {{-9, 0, -8}, {8, 0, -16}, {13, 0, 3}};
    int n = 0;
    for (const Vec3& p : spots) {
        ++n;
        GameObject& h = at("Horseshoe" + std::to_string(n), p, 30.0f * static_cast<float>(n));
        // The trigger is far larger than the shoe, 1.4 across and 2 high, so walking over it is
        // enough.
        auto& zone = h.addComponent<BoxCollider>(Vec3(1.4f, 2.0f, 1.4f));
        zone.setTrigger(true);
        zone.setCenter({0, 1, 0});
        h.addComponent<HorseshoePickup>().eventId = 1;
        content::horseshoeModel(h);
    }
}

// A straw dummy to practise the swing on; knocked down, it stands up again
// where it stood, whole.
void buildDummy() {
    // Uses the same status and attack components as living characters, so that it can be hit like
    // them, but has a plain collider and no motor or AI and stays where it is.
    GameObject& dummy = at("Training dummy", {10, 0, -7}, 200.0f);
    dummy.setTag("Enemy");
    dummy.setLayer(kCharacters);
    dummy.addComponent<CapsuleCollider>(0.4f, 1.8f).setCenter({0, 0.9f, 0});
    auto& status = dummy.addComponent<CharacterStatusC>();
    status.maxHealth = 60;
    status.respawnOnDeath = true;
    // An empty name means no spawn point is asked for; the player's template sets one here.
    status.spawnPointName.clear();
    dummy.addComponent<CharacterAttackC>().playerControlled = false;
    const auto straw = content::material("straw", {0.88f, 0.76f, 0.38f, 1});
    const auto pole = content::material("dummyPole", {0.42f, 0.28f, 0.16f, 1});
    part(dummy, "Pole", "cylinder", pole, {0, 0.7f, 0}, {0.12f, 1.4f, 0.12f});
    part(dummy, "Sack", "capsule", straw, {0, 1.2f, 0}, {0.5f, 0.32f, 0.4f});
    part(dummy, "Head", "sphere", straw, {0, 1.85f, 0}, {0.34f, 0.34f, 0.34f});
    part(dummy, "Arms", "cylinder", straw, {0, 1.45f, 0}, {0.12f, 1.1f, 0.12f}, {0, 0, 90});
    dummy.addComponent<YardSign>().text = "Training dummy: swing with F";
}

// Fills the data tables on one object. Entries are addressed by their place in these arrays, so a
// new item belongs at the end: inserting one shifts those after it.
void buildDatabase() {
    GameObject& db = createObject("GameDatabase");
    auto& items = db.addComponent<ItemDataC>();
    items.usableItem[0].itemName = "Carrot";
    items.usableItem[0].hpRecover = 10;
    items.usableItem[0].price = 5;
    items.usableItem[1].itemName = "Apple";
    items.usableItem[1].hpRecover = 20;
    items.usableItem[2].itemName = "Sugar cube";
    items.usableItem[2].mpRecover = 15;
    items.equipment[0].itemName = "Riding crop";
    items.equipment[0].attack = 8;
    items.equipment[1].itemName = "Riding helmet";
    items.equipment[1].EquipmentType = Equip::EqType::Armor;
    // Written out as zero, here and for the boots, so that neither depends on the default attack
    // value.
    items.equipment[1].attack = 0;
    items.equipment[1].defense = 4;
    items.equipment[2].itemName = "Spring boots";
    items.equipment[2].EquipmentType = Equip::EqType::Accessory;
    items.equipment[2].attack = 0;
    items.equipment[2].canDoubleJump = true;
    auto& skills = db.addComponent<SkillDataC>();
    // Costs no mana, so the whistle can be used on an empty bar.
    skills.skill[0].skillName = "Whistle";
    skills.skill[0].manaCost = 0;
    skills.skill[0].skillTemplate = whistleTemplate();
    auto& craft = db.addComponent<CraftingDataC>();
    craft.craftingData[0].itemName = "Horse treat";
    craft.craftingData[0].ingredient[0] = {1, ItType::Usable, 2};
    craft.craftingData[0].ingredient[1] = {3, ItType::Usable, 1};
    craft.craftingData[0].gotItem = Ingredients{2, ItType::Usable, 1};
    auto& characters = db.addComponent<CharacterDataC>();
    // Read once, as the scene is built; a name stored later shows after the yard is loaded again.
    characters.player[0].playerName = prefs::storedName(prefs::JockeyName);
    characters.player[0].playerTemplate = playerTemplate();
    db.addComponent<PlayerQuestDataC>();
}

// Draws the bars' frame, the help line, the prompts and two sets of touch controls. It also fills
// in the references that the activator and the whistle need to show and hide them, so both must
// exist before this is called.
void buildHud(MountActivator& activator, PetWhistle& whistle) {
    using namespace uikit;
    // Sprites are asked for by name below, so both sets are defined before the first picture that
    // uses them.
    content::defineYardSprites();
    GameObject& ui = canvas("YardCanvas");
    // The bars' frame is drawn here rather than by HealthBarC (at its place,
    // 20, 20, 310 x 115), so that the rider chosen in the menu, left of the
    // bars, and the name over them show on it and under the bars.
    content::defineFrontEndSprites();
    // Positions give the centre, measured from the anchor. From the top left corner, 175 - 155 is
    // 20 and 77.5 - 57.5 is 20, which is the corner the bars expect.
    picture(ui, "BarsFrame", {{0.0f, 1.0f}, {175, -77.5f}, {310, 115}}, "hud_frame");
    // The experience bar's track, so an empty bar still reads as one.
    picture(ui, "ExpTrack", {{0.0f, 1.0f}, {232, -98}, {160, 8}}, "rect", {1, 1, 1, 0.12f});
    // A stored number outside 0 to 2 is pulled back into range, so the name built from it is one
    // of rider_1 to rider_3.
    const int rider = std::clamp(Prefs::getInt(prefs::Player), 0, 2);
    picture(ui, "RiderPortrait", {{0.0f, 1.0f}, {105, -67}, {70, 70}},
            "rider_" + std::to_string(rider + 1));
    std::string name = prefs::storedName(prefs::JockeyName);
    // A player who has not entered a name still gets a label.
    if (name.empty()) name = "Jockey";
    label(ui, "RiderName", name, {{0.0f, 1.0f}, {232, -35}, {160, 26}}, 20, colours::gold,
          TextAnchor::MiddleLeft);
    // The keys on a dark strip: plain white on the sand of the yard is hard to read.
    GameObject& help =
        panel(ui, "HelpStrip", {{0.5f, 0.0f}, {0, 18}, {600, 28}}, colours::panelGlass);
    label(help, "Help",
          "WASD walk  Shift sprint  Space jump  E ride  Q whistle  F swing  P aim  Esc cursor",
          {{0.5f, 0.5f}, {0, 0}, {580, 24}}, 15);
    Text& prompt =
        label(ui, "InteractPrompt", "", {{0.5f, 1.0f}, {0, -120}, {520, 56}}, 34, colours::gold);
    // Starts hidden; the activator is handed the text to show when there is something to say.
    prompt.gameObject().setActive(false);
    activator.prompt = Ref<Text>(prompt);

    // The pet's bar, shown once the dog has come.
    GameObject& pet = panel(ui, "PetPanel", {{0.0f, 1.0f}, {135, -169}, {230, 44}});
    whistle.petName =
        Ref<Text>(label(pet, "PetName", "Dog", {{0.0f, 0.5f}, {45, 0}, {80, 36}}, 18));
    Image& fill = picture(pet, "PetHealthFill", {{0.0f, 0.5f}, {150, 0}, {130, 14}}, "rect",
                          {0.85f, 0.2f, 0.18f, 1});
    // The bar shortens through its fill amount, 0 to 1, instead of by resizing the picture. It
    // starts full.
    fill.setFillMethod(FillMethod::Horizontal);
    fill.setFillAmount(1.0f);
    whistle.petHealth = Ref<Image>(fill);
    whistle.petPanel = Ref<GameObject>(pet);
    pet.setActive(false);

    // The button handlers below keep these references and test them on each press, rather than
    // holding bare pointers.
    Ref<MountActivator> act(activator);
    Ref<PetWhistle> pw(whistle);
    // Walking controls for touch.
    GameObject& walk = group(ui, "WalkControls", {{0.5f, 0.5f}, {0, 0}, {1280, 720}});
    // The group is made at 1280 x 720 and then stretched over the canvas, so buttons anchored to a
    // corner stay at the real edge of the screen.
    walk.getComponent<UiRect>()->stretch();
    // These buttons feed the same axes as the keys while held, so the walking code needs no case
    // for touch. Opposite directions differ just in sign.
    holdAxis(walk, "WalkUpBtn", "arrow_up", {{0.0f, 0.0f}, {190, 230}, {110, 110}}, "Vertical",
             1.0f);
    holdAxis(walk, "WalkDownBtn", "arrow_down", {{0.0f, 0.0f}, {190, 80}, {110, 110}}, "Vertical",
             -1.0f);
    holdAxis(walk, "WalkLeftBtn", "arrow_left", {{0.0f, 0.0f}, {70, 155}, {110, 110}}, "Horizontal",
             -1.0f);
    holdAxis(walk, "WalkRightBtn", "arrow_right", {{0.0f, 0.0f}, {310, 155}, {110, 110}},
             "Horizontal", 1.0f);
    holdAxis(walk, "WalkJumpBtn", "arrow_up", {{1.0f, 0.0f}, {-100, 100}, {140, 140}}, "Jump",
             1.0f);
    holdKey(walk, "SprintBtn", "plus", {{1.0f, 0.0f}, {-260, 80}, {110, 110}}, KeyCode::LeftShift);
    Button& interact = button(walk, "InteractBtn", "Ride", {{1.0f, 0.0f}, {-260, 220}, {130, 70}},
                              colours::buttonGreen, 26);
    // The same Interact call serves this button and \"Get off\" below; the activator decides by
    // its own state what it does.
    interact.onClick.add(activator, [act] {
        if (MountActivator* a = act.get()) a->Interact();
    });
    // Hidden at first, and handed to the activator to bring up.
    interact.gameObject().setActive(false);
    activator.interactButton = Ref<GameObject>(interact.gameObject());
    button(walk, "WhistleBtn", "Whistle", {{1.0f, 0.0f}, {-110, 250}, {150, 60}},
           colours::buttonBlue, 24)
        .onClick.add(whistle, [pw] {
            if (PetWhistle* w = pw.get()) w->Whistle();
        });
    button(walk, "SwingBtn", "Swing", {{1.0f, 0.0f}, {-110, 320}, {150, 60}}, colours::button, 24)
        .onClick.add(activator, [] {
            // The player is looked up at each press. None has been handed to this function, and a
            // player made later from the template is found by its tag too. Without one the press
            // does nothing.
            if (GameObject* p = findWithTag("Player"))
                if (auto* a = p->getComponent<CharacterAttackC>()) a->requestSwing();
        });
    // Back to the main menu, as the back key twice does: a touch screen has no back key.
    iconButton(walk, "YardHomeBtn", "home", {{1.0f, 1.0f}, {-70, -110}, {90, 90}},
               colours::buttonBlue)
        .onClick.add(activator, [] { loadScene("MainMenu"); });
    activator.walkingControls = Ref<GameObject>(walk);

    // Riding controls: steer, jump, speed up, get off, and back to the stables.
    GameObject& ride = group(ui, "RideControls", {{0.5f, 0.5f}, {0, 0}, {1280, 720}});
    ride.getComponent<UiRect>()->stretch();
    holdAxis(ride, "RideLeftBtn", "arrow_left", {{0.0f, 0.0f}, {110, 110}, {140, 140}},
             "Horizontal", -1.0f);
    holdAxis(ride, "RideRightBtn", "arrow_right", {{0.0f, 0.0f}, {280, 110}, {140, 140}},
             "Horizontal", 1.0f);
    holdAxis(ride, "RideJumpBtn", "arrow_up", {{1.0f, 0.0f}, {-110, 110}, {150, 150}}, "Jump",
             1.0f);
    holdKey(ride, "RideSpeedBtn", "plus", {{1.0f, 0.0f}, {-280, 150}, {120, 120}}, KeyCode::P);
    button(ride, "GetOffBtn", "Get off", {{1.0f, 0.0f}, {-280, 260}, {150, 66}},
           colours::buttonGreen, 26)
        .onClick.add(activator, [act] {
            if (MountActivator* a = act.get()) a->Interact();
        });
    iconButton(ride, "GoBackBtn", "home", {{1.0f, 1.0f}, {-70, -110}, {90, 90}},
               colours::buttonBlue)
        .onClick.add(activator, [act] {
            // ridden() gives nothing when no mount is being ridden, and the press is then ignored.
            if (MountActivator* a = act.get())
                if (MountControllerC* m = a->ridden()) m->GoBack();
        });
    // The yard begins on foot, so these start hidden and the walking controls visible.
    ride.setActive(false);
    activator.ridingControls = Ref<GameObject>(ride);
}

} // namespace

} // namespace yard

// Puts the yard together in order: light, ground and buildings, then gates, spawn point and
// camera, the mounts, the rules and the HUD. The decorating steps at the end look up objects by
// name and so must follow the functions that make them.
void buildStart(Scene& scene) {
    using namespace yard;
    scenes::sun({48, -40, 0}, {1.0f, 0.95f, 0.86f, 1}, {0.55f, 0.55f, 0.52f, 1},
                {0.78f, 0.84f, 0.9f, 1}, 90.0f, 320.0f);
    // The paddock's sheep and the wilds' boars (which come out of their
    // dens later) are made side by side now rather than one after the other.
    content::prepareAnimals({content::Animal::Sheep, content::Animal::EnemyBoar});
    buildGround();
    buildStables();
    buildPaddock();
    buildArena();
    buildHorseshoes();
    buildDummy();
    buildWilds();
    buildGate("MapGate", {0, 0, -36}, 0.0f, {0.25f, 0.6f, 0.95f, 1}, "LevelSelection", true,
              "The level map: ride or walk through the gate");
    buildGate("MenuGate", {-30, 0, -36}, 0.0f, {0.95f, 0.55f, 0.2f, 1}, "MainMenu", false,
              "The main menu: on foot only");

    // Where the player comes into the yard, facing the gates.
    GameObject& spawn = at("PlayerSpawn1", {0, 0, 9}, 180.0f);
    spawn.setTag("SpawnPoint");
    GameObject& cam = scenes::mainCamera({0, 4, 15}, {0, 1.5f, 5}, 60.0f);
    cam.addComponent<FollowCameraC>();
    // The player is not built here: the spawn point gets the recipe and makes the player from it.
    spawn.addComponent<SpawnPlayerC>().player = playerTemplate();

    buildMount("Chestnut", {-3, 0, 3}, 180.0f,
               {{0.55f, 0.32f, 0.17f, 1},
                {0.15f, 0.1f, 0.07f, 1},
                {0.85f, 0.15f, 0.15f, 1},
                {1, 1, 1, 1},
                1.0f});
    buildMount("Grey", {4, 0, 3}, 180.0f,
               {{0.72f, 0.72f, 0.74f, 1},
                {0.3f, 0.3f, 0.32f, 1},
                {0.15f, 0.35f, 0.85f, 1},
                {0.95f, 0.85f, 0.2f, 1},
                1.05f});

    // One object carries the rules of the whole yard. The activator and the whistle are added to
    // it first and passed to buildHud, which connects them to their buttons and panels.
    GameObject& rules = createObject("YardRules");
    rules.addComponent<GameController>();
    rules.addComponent<LockMouseC>();
    rules.addComponent<YardBack>();
    auto& activator = rules.addComponent<MountActivator>();
    auto& whistle = rules.addComponent<PetWhistle>();
    whistle.summon = whistleTemplate();
    createObject("Signpost").addComponent<Findable>();
    createObject("ArrowSign").addComponent<Arrow>();
    buildDatabase();
    buildHud(activator, whistle);

    // Clouds over the yard, trees in their own skins, a wind pump beyond the
    // fence, and horseshoes that spin and bob where they lie.
    scenes::driftingClouds({6, 0, -3}, 150.0f, 2000.0f);
    // Works on the object made in buildGround. If the name is not found, the trees just keep their
    // plain look.
    if (GameObject* trees = scenes::rootNamed(scene, "Trees")) scenes::varyScenery(*trees);
    scenes::windmill({34, 0, 48}, 200.0f);
    for (const char* name : {"Horseshoe1", "Horseshoe2", "Horseshoe3"})
        if (GameObject* shoe = scenes::rootNamed(scene, name)) scenes::spinAndBob(*shoe);
    // Takes the number of levels from the level table, so adding a level needs no change here.
    scenes::levelProgression(levels::count());
}
