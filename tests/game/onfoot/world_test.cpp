// Placement, travel and the small world triggers, the world-event
// condition, the bars and the game data records.
#include <gtest/gtest.h>

#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/ally_ai_c.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/follow_camera_c.h"
#include "game/kit/projectile_status_c.h"
#include "game/onfoot/food_script.h"
#include "game/onfoot/game_data.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/health_bar_c.h"
#include "game/onfoot/spawn_pet_c.h"
#include "game/onfoot/spawn_player_c.h"
#include "game/onfoot/switch_aim_mode_c.h"
#include "game/onfoot/teleporter_c.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {
using WorldTest = test::EngineTest;

// One recipe for both uses: tests call instantiate() with it for a player that already exists, and
// hand it to SpawnPlayerC for one that does not. The Player tag is what the lookups go by, and no
// movement controller is added, so the tests place the player themselves.
ObjectTemplate walker() {
    return ObjectTemplate{
        "Walker", kIdentity, [](GameObject& root) {
            root.setTag("Player");
            root.addComponent<CharacterController>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
            root.addComponent<CharacterMotor>();
            root.addComponent<CharacterStatusC>();
            root.addComponent<CharacterAttackC>();
            root.addComponent<SwitchAimModeC>();
        }};
}
GameObject& camera() {
    GameObject& cam = createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.addComponent<FollowCameraC>();
    return cam;
}
// The name matters as much as the tag, since a character's spawnPointName is matched against it.
GameObject& spawnPoint(const std::string& name, Vec3 at) {
    GameObject& p = createObject(name);
    p.setTag("SpawnPoint");
    p.transform().setPosition(at);
    return p;
}
Vec3 stored() {
    return {Prefs::getFloat(prefs::PlayerX), Prefs::getFloat(prefs::PlayerY),
            Prefs::getFloat(prefs::PlayerZ)};
}
} // namespace

// With no Player in the scene, SpawnPlayerC makes one from its template at its own position, hands
// it to the camera as target, stores the position, and locks and hides the cursor, all by the end
// of the first frame.
TEST_F(WorldTest, SpawnPlayerCreatesOneWhenNoneExistsAndTheCameraFollowsIt) {
    createObject("Ground").addComponent<PlaneCollider>();
    GameObject& cam = camera();
    GameObject& spawner = spawnPoint("PlayerSpawn1", {3, 0, 4});
    spawner.addComponent<SpawnPlayerC>().player = walker();
    frames(1);
    GameObject* p = findWithTag("Player");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cam.getComponent<FollowCameraC>()->target.get(), p);
    EXPECT_EQ(stored(), Vec3(3, 0, 4));
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(VirtualInput::cursorVisible());
}

// The player moves only when its spawnPointName matches a spawn point and no save is loading. Gate
// moves it to (10, 0, -5); Nowhere matches nothing and Gate during a load is passed over, so both
// leave it at (1, 0, 1).
TEST_F(WorldTest, SpawnPlayerMovesACarriedOverPlayerUnlessASaveIsLoading) {
    struct Case {
        const char* spawnName;
        bool loading;
        Vec3 expected;
    };
    for (const Case c : {Case{"Gate", false, {10, 0, -5}}, Case{"Nowhere", false, {1, 0, 1}},
                         Case{"Gate", true, {1, 0, 1}}}) {
        // A new engine for each case, so players, cameras and spawners do not pile up and upset
        // the counts below.
        engine = std::make_unique<Engine>();
        GameObject& own = camera();
        // A second main camera, as a scene would bring its own. The one the attack component
        // refers to must be kept and this one removed.
        GameObject& other = createObject("SceneCamera");
        other.setTag("MainCamera");
        GameObject& p = instantiate(walker(), {1, 0, 1}, kIdentity);
        p.getComponent<CharacterStatusC>()->spawnPointName = c.spawnName;
        p.getComponent<CharacterAttackC>()->mainCam = Ref<GameObject>(own);
        spawnPoint("Gate", {10, 0, -5});
        // A static flag good for one spawn: it is back to false after the frame, so a load does
        // not affect the next scene change.
        SpawnPlayerC::onLoadGame = c.loading;
        createObject("Spawner").addComponent<SpawnPlayerC>().player = walker();
        frames(1);
        EXPECT_EQ(findGameObjectsWithTag("Player").size(), 1u) << "no second player";
        EXPECT_EQ(p.transform().position(), c.expected) << c.spawnName << " " << c.loading;
        EXPECT_EQ(stored(), c.expected) << "the position is stored either way";
        EXPECT_FALSE(SpawnPlayerC::onLoadGame);
        EXPECT_EQ(findGameObjectsWithTag("MainCamera").size(), 1u)
            << "the player's own camera is the only one left";
    }
}

TEST_F(WorldTest, TeleporterLetsARiderThroughOnlyWhenAllowedAndCarriesThePlayerOver) {
    // Two scenes: a yard with a gate and a free mount, and a map with a spawn point.
    engine->registerScene("Yard", [](Scene&) {
        GameObject& gate = createObject("Gate");
        // The box reaches 0.5 m either side of z 0. The player starts at z -5 and is then set to
        // the origin, which makes it enter the trigger.
        gate.addComponent<BoxCollider>(Vec3(4, 4, 1)).setTrigger(true);
        auto& tp = gate.addComponent<TeleporterC>();
        tp.teleportToMap = "Map";
        tp.spawnPointName = "FromYard";
        GameObject& mount = createObject("FreeMount");
        mount.setTag("Mount");
        mount.transform().setPosition({20, 0, 0});
    });
    engine->registerScene("Map", [](Scene&) {
        spawnPoint("FromYard", {-7, 0, 9});
        // This spawner has no template, so the player at the end has to be the one carried over.
        createObject("Spawner").addComponent<SpawnPlayerC>();
    });
    for (bool allow : {false, true}) {
        ASSERT_TRUE(engine->openScene("Yard"));
        findObject("Gate")->getComponent<TeleporterC>()->allowMountEnter = allow;
        GameObject& p = instantiate(walker(), {0, 0, -5}, kIdentity);
        // Keeps the player through the scene change. It would also outlive the next openScene, so
        // each pass destroys it by hand.
        dontDestroyOnLoad(p);
        GlobalConditionC::freezePlayer = true; // riding
        frames(2);
        p.transform().setPosition({0, 0, 0});
        frames(3);
        if (!allow) {
            EXPECT_EQ(activeSceneName(), "Yard") << "a rider is kept out";
            destroyImmediate(p);
            continue;
        }
        EXPECT_EQ(activeSceneName(), "Map");
        EXPECT_EQ(p.getComponent<CharacterStatusC>()->spawnPointName, "FromYard");
        frames(1);
        const Vec3 at = p.transform().position();
        // Height is left out: neither scene here has a ground to hold the motor up.
        EXPECT_EQ(Vec2(at.x, at.z), Vec2(-7, 9)) << "at the named spawn point";
        destroyImmediate(p);
    }
}

TEST_F(WorldTest, TeleporterTellsEveryMountToRemoveItself) {
    struct Listener : Component {
        int heard = 0;
        void receive(std::string_view m) override { heard += m == "DestroySelf"; }
    };
    engine->registerScene("Elsewhere", [](Scene&) {});
    GameObject& a = createObject("A");
    a.setTag("Mount");
    auto& la = a.addComponent<Listener>();
    GameObject& gate = createObject("Gate");
    auto& tp = gate.addComponent<TeleporterC>();
    tp.teleportToMap = "Elsewhere";
    // The count is read before another frame runs, as la belongs to an object of the scene being
    // left.
    tp.ChangeMap();
    EXPECT_EQ(la.heard, 1);
}

TEST_F(WorldTest, SummoningTwiceLeavesOnePet) {
    GameObject& caster = instantiate(walker(), {0, 0, 0}, kIdentity);
    auto* attack = caster.getComponent<CharacterAttackC>();
    ObjectTemplate pet{"Pet", kIdentity, [](GameObject& root) {
                           root.setTag("Pet");
                           root.addComponent<CharacterStatusC>();
                           root.addComponent<AllyAIC>();
                       }};
    // SpawnPetC finds the caster through the shooter on the same object, so the projectile status
    // is set before a frame runs. Two frames cover the spawning and the removal of the summoning
    // object.
    auto summon = [&] {
        GameObject& s = createObject("Summon");
        s.transform().setPosition({1, 0, 0});
        s.addComponent<ProjectileStatusC>().shooter = Ref<GameObject>(caster);
        s.addComponent<SpawnPetC>().petTemplate = pet;
        frames(2);
    };
    summon();
    GameObject* first = attack->pet.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getComponent<AllyAIC>()->master.get(), &caster);
    EXPECT_NEAR(first->transform().position().y, 0.3f, 1e-4f);
    EXPECT_EQ(findObject("Summon"), nullptr) << "the summoning object goes";
    summon();
    EXPECT_NE(attack->pet.get(), first);
    // One pet left means the first was destroyed, not just dropped from the caster's pet
    // reference.
    EXPECT_EQ(findGameObjectsWithTag("Pet").size(), 1u);
}

TEST_F(WorldTest, FoodScriptEatsOnlyBeforeTheFirstRace) {
    GameObject& trough = createObject("Trough");
    trough.addComponent<BoxCollider>(Vec3(3, 2, 3)).setTrigger(true);
    auto& clips = trough.addComponent<ClipPlayer>();
    // Off, so that a playing clip can only be the trigger's doing.
    clips.playAutomatically = false;
    clips.addClip(AnimationClip::create("Kang|IdleB", 5.0f));
    trough.addComponent<FoodScript>();
    GameObject& p = instantiate(walker(), {0, 0, 10}, kIdentity);
    // Quest 2 must come first. The clip lasts 5 s, so one started by quest 0 would still be
    // playing a few frames later and quest 2 would seem to start it.
    for (int quest : {2, 0}) {
        Prefs::setInt(prefs::currentQuest, quest);
        p.transform().setPosition({0, 0, 10});
        frames(2);
        p.transform().setPosition({0, 0, 0});
        frames(2);
        EXPECT_EQ(clips.isPlaying("Kang|IdleB"), quest == 0) << quest;
    }
}

TEST_F(WorldTest, AimModeSwitchTwiceReturnsToNormal) {
    GameObject& cam = camera();
    auto* follow = cam.getComponent<FollowCameraC>();
    // With a zoom point set, aiming follows it; with none, it falls back to the player. In both
    // passes switching back ends on the player.
    for (bool zoomPoint : {true, false}) {
        GameObject& p = instantiate(walker(), {0, 0, 0}, kIdentity);
        auto* attack = p.getComponent<CharacterAttackC>();
        GameObject& zoom = createObject("Zoom", &p.transform());
        if (zoomPoint) attack->cameraZoomPoint = Ref<GameObject>(zoom);
        follow->target = Ref<GameObject>(p);
        frames(1);
        ASSERT_EQ(attack->mainCam.get(), &cam);
        ScriptedInput in;
        in.pressKey(KeyCode::P);
        frames(2);
        EXPECT_EQ(attack->aimType, AimType::Raycast);
        EXPECT_TRUE(follow->lockOn);
        EXPECT_FLOAT_EQ(follow->targetHeight, 1.2f);
        EXPECT_EQ(follow->target.get(), zoomPoint ? &zoom : &p);
        in.pressKey(KeyCode::P);
        frames(2);
        EXPECT_EQ(attack->aimType, AimType::Normal);
        EXPECT_FALSE(follow->lockOn);
        EXPECT_FLOAT_EQ(follow->targetHeight, 1.6f);
        EXPECT_EQ(follow->target.get(), &p);
        // The up arrow holds P for the race; it switches nothing.
        in.pressKey(KeyCode::UpArrow);
        VirtualInput::setKey(KeyCode::P, true, InputSource::Gamepad);
        frames(1);
        VirtualInput::setKey(KeyCode::P, false, InputSource::Gamepad);
        frames(1);
        EXPECT_EQ(attack->aimType, AimType::Normal);
        destroyImmediate(p);
    }
}

// A condition compares eventVar[eventId] with conditionValue and passes once the counter has
// reached it. It then acts on the target or template, sends the message and removes its own
// object. Each kind runs with value 2 and the counter at 0, 1 and 2: the first two keep the
// condition, the third passes it.
TEST_F(WorldTest, GlobalConditionActionsAndTheirEdges) {
    struct Spy : Component {
        int heard = 0;
        void receive(std::string_view m) override { heard += m == "Open"; }
    };
    // Defaults with every counter at 0: nothing happens and it stays.
    GameObject& idle = createObject("Idle");
    idle.addComponent<GlobalConditionC>();
    frames(2);
    EXPECT_NE(findObject("Idle"), nullptr);

    // The last two share EvAction::None and differ only in the message, empty or not.
    enum Kind { Spawn, Enable, Delete, NoneWithMessage, NoneEmpty };
    for (Kind kind : {Spawn, Enable, Delete, NoneWithMessage, NoneEmpty}) {
        // The counters are static and keep the 2 of the last pass; without this the condition
        // would pass in its first frame.
        GlobalConditionC::eventVar[4] = 0;
        GameObject& target = createObject("Target");
        auto& spy = target.addComponent<Spy>();
        target.setActive(kind != Enable);
        GameObject& host = createObject("Condition");
        host.transform().setPosition({5, 0, 5});
        auto& c = host.addComponent<GlobalConditionC>();
        c.eventId = 4;
        c.conditionValue = 2;
        c.targetObject = Ref<GameObject>(target);
        // Carries its own Spy, because after a spawn the message goes to the new object.
        c.targetTemplate =
            ObjectTemplate{"Made", kIdentity, [](GameObject& g) { g.addComponent<Spy>(); }};
        c.eventAction = kind == Spawn    ? EvAction::Spawn
                        : kind == Enable ? EvAction::Enable
                        : kind == Delete ? EvAction::Delete
                                         : EvAction::None;
        c.sendMsgTo = kind == NoneEmpty ? "" : "Open";
        c.keepUpdate = true;
        frames(1);
        GlobalConditionC::eventVar[4] = 1;
        frames(1);
        ASSERT_NE(findObject("Condition"), nullptr) << kind << ": below the value";
        GlobalConditionC::eventVar[4] = 2;
        frames(2);
        EXPECT_EQ(findObject("Condition"), nullptr) << kind << ": passes and removes itself";
        switch (kind) {
        case Spawn: {
            GameObject* made = findObject("Made(Clone)");
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->transform().position(), Vec3(5, 0, 5));
            EXPECT_EQ(made->getComponent<Spy>()->heard, 1);
            destroyImmediate(*made);
            break;
        }
        case Enable:
            EXPECT_TRUE(target.activeSelf());
            EXPECT_EQ(spy.heard, 1);
            break;
        case Delete:
            // spy belonged to the removed object here, so this case asks by name and leaves spy
            // alone.
            EXPECT_EQ(findObject("Target"), nullptr);
            break;
        case NoneWithMessage:
            EXPECT_EQ(spy.heard, 1);
            break;
        case NoneEmpty:
            EXPECT_EQ(spy.heard, 0) << "an empty message sends nothing";
            break;
        }
        // Gone already after Delete; the other kinds must not leave a second Target for findObject
        // to find.
        if (GameObject* t = findObject("Target")) destroyImmediate(*t);
    }

    // A value of 0 passes at once, before the first frame; an already active
    // Enable target hears the message again, once, though the condition is
    // also checked every frame.
    GameObject& target = createObject("Active");
    auto& spy = target.addComponent<Spy>();
    GameObject& host = createObject("AtOnce");
    auto& c = host.addComponent<GlobalConditionC>();
    c.eventId = 7;
    c.conditionValue = 0;
    c.eventAction = EvAction::Enable;
    c.targetObject = Ref<GameObject>(target);
    c.sendMsgTo = "Open";
    c.keepUpdate = true;
    frames(1);
    EXPECT_EQ(spy.heard, 1) << "passed once, gone at the frame's end";
    EXPECT_EQ(findObject("AtOnce"), nullptr);

    // A counter outside the table is refused with a line, never read.
    GameObject& bad = createObject("Bad");
    // The table has indices 0 to 19, so 20 is the first one past its end.
    bad.addComponent<GlobalConditionC>().eventId = 20;
    frames(1);
    EXPECT_NE(findObject("Bad"), nullptr);
    EXPECT_EQ(Log::count("outside 0..19"), 1);
}

// Texture records come in drawing order: frame, health, mana, experience. Labels come as level,
// health, mana. Bars are 160 wide when full, so 50 of 100 gives 80 and 12.5 of 50 gives 40.
TEST_F(WorldTest, HealthBarsDrawAtTheirPlacesAndLabelTheValues) {
    Gui gui;
    gui.attach(*engine);
    GameObject& p = createObject("Player");
    p.setTag("Player");
    auto& s = p.addComponent<CharacterStatusC>();
    GameObject& hud = createObject("Hud");
    hud.addComponent<HealthBarC>();
    // This frame lets the components start before the values are set, so the starting code does
    // not run after them.
    frames(1);
    s.health = 50;
    s.maxHealth = 100;
    s.mana = 12.5f;
    s.maxMana = 50.0f;
    s.exp = 30;
    s.maxExp = 120;
    s.level = 7;
    frames(1);
    const auto tex = gui.records(GuiRecord::Kind::Texture);
    ASSERT_EQ(tex.size(), 4u);
    EXPECT_EQ(tex[0].rect.x, 20.0f);
    EXPECT_EQ(tex[0].rect.width, 310.0f);
    EXPECT_EQ(tex[0].rect.height, 115.0f);
    EXPECT_FLOAT_EQ(tex[1].rect.width, 80.0f) << "health 50 of 100";
    EXPECT_EQ(tex[1].rect.x, 152.0f);
    EXPECT_EQ(tex[1].rect.y, 48.0f);
    EXPECT_FLOAT_EQ(tex[2].rect.width, 40.0f) << "mana 12.5 of 50";
    EXPECT_FLOAT_EQ(tex[3].rect.width, 40.0f) << "experience 30 of 120";
    EXPECT_EQ(tex[3].rect.height, 8.0f);
    const auto labels = gui.records(GuiRecord::Kind::Label);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "7");
    EXPECT_EQ(labels[1].text, "50/100");
    EXPECT_EQ(labels[1].rect.width, 160.0f);
    EXPECT_EQ(labels[2].text, "12.5/50");
    // More than the maximum draws a longer bar.
    s.health = 150;
    frames(1);
    EXPECT_FLOAT_EQ(gui.records(GuiRecord::Kind::Texture)[1].rect.width, 240.0f);
    // A maximum of 0 draws that bar empty rather than of no defined width.
    s.maxMana = 0.0f;
    s.mana = 0.0f;
    s.maxExp = 0;
    frames(1);
    // Mana tries 0 of 0 and experience 30 of 0: a plain floating-point division would give
    // not-a-number for the first and infinity for the second.
    EXPECT_EQ(gui.records(GuiRecord::Kind::Texture)[2].rect.width, 0.0f) << "mana 0 of 0";
    EXPECT_EQ(gui.records(GuiRecord::Kind::Texture)[3].rect.width, 0.0f) << "experience 30 of 0";
    // A window of another shape scales them as the interface's canvases,
    // which fit the whole layout: a 4:3 one by its width.
    Screen::setSize(1024, 768);
    frames(1);
    // A width of 1024 scales the layout by 0.8: 20 becomes 16 and 310 becomes 248.
    EXPECT_FLOAT_EQ(gui.records(GuiRecord::Kind::Texture)[0].rect.x, 16.0f);
    EXPECT_FLOAT_EQ(gui.records(GuiRecord::Kind::Texture)[0].rect.width, 248.0f);
    // The size was set through a static call, so it is put back for whatever runs next.
    Screen::reset();
    // Without a player nothing is drawn.
    destroyImmediate(p);
    frames(1);
    EXPECT_TRUE(gui.records().empty());
}

// HealthBar1 takes the maximum by its first frame, then moves the fill 5 % of the remaining way
// each frame. The gap from 1 to 0.5 gives 0.975 after one frame and, after 31, 0.5 + 0.5 *
// 0.95^31, about 0.60, hence the check for less than 0.9.
TEST_F(WorldTest, HealthBarOverACharacterEasesAndStaysPartlyFilledWhenHealed) {
    GameObject& g = createObject("Pony");
    auto& s = g.addComponent<CharacterStatusC>();
    GameObject& barObject = createObject("Bar");
    auto& image = barObject.addComponent<Image>();
    image.setFillAmount(1.0f);
    auto& bar = g.addComponent<HealthBar1>();
    bar._healthSlider = Ref<Image>(image);
    frames(1);
    EXPECT_FLOAT_EQ(bar._maxHealth, 100.0f);
    s.health = 50;
    frames(1);
    EXPECT_NEAR(image.fillAmount(), 1.0f - 0.5f * 0.05f, 1e-5f) << "5 % of the way each frame";
    frames(30);
    const float partly = image.fillAmount();
    EXPECT_LT(partly, 0.9f);
    // Full health does not ease the bar up, so it keeps about 0.60 even after 30 more frames.
    s.health = 100;
    frames(30);
    EXPECT_FLOAT_EQ(image.fillAmount(), partly) << "healed to full, the bar stays where it was";
}

// Code that builds these records and leaves a field unset gets the values below, so changing a
// default changes every such record.
TEST_F(WorldTest, NewRecordsHaveTheirDefaults) {
    const Equip e;
    EXPECT_EQ(e.attack, 5);
    EXPECT_EQ(e.price, 10);
    EXPECT_EQ(e.attackCombo.size(), 3u);
    EXPECT_FLOAT_EQ(e.attackSpeed, 0.18f);
    EXPECT_FLOAT_EQ(e.attackDelay, 0.12f);
    EXPECT_FALSE(e.statusResist.has_value());
    EXPECT_TRUE(e.assignAllWeapon);
    EXPECT_EQ(e.whileAttack, Equip::whileAtk::MeleeFwd);
    const SkillSetting sk;
    EXPECT_EQ(sk.manaCost, 10);
    EXPECT_FLOAT_EQ(sk.castTime, 0.5f);
    EXPECT_FLOAT_EQ(sk.skillDelay, 0.3f);
    EXPECT_EQ(sk.whileAttack, whileAtk::Immobile);
    const Ingredients in;
    EXPECT_EQ(in.itemId, 1);
    EXPECT_EQ(in.itemType, ItType::Usable);
    EXPECT_EQ(in.quantity, 1);
    const Usable u;
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(u.spriteColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(CraftData().ingredient.size(), 2u);
    EXPECT_FALSE(HiddenStat().doubleJump);
    const ItemDataC items;
    EXPECT_EQ(items.usableItem.size(), 3u);
    EXPECT_EQ(items.equipment.size(), 3u);
    EXPECT_EQ(PlayerQuestDataC().MyQuest.size(), 3u);
}
