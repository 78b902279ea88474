#include "game/scenes/effects_placements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/content/models.h"
#include "game/content/sounds.h"
#include "game/effects/destroy_object_c.h"
#include "game/effects/material_motion.h"
#include "game/effects/minimap_on_off_c.h"
#include "game/effects/particles_activator.h"
#include "game/effects/play_sound_on_hit.h"
#include "game/effects/rotate_controller.h"
#include "game/effects/rotate_object_c.h"
#include "game/effects/rotate_object_with_swipe.h"
#include "game/effects/shake_object.h"
#include "game/effects/shift_uv.h"
#include "game/effects/switch_camera.h"
#include "game/effects/up_down_object_c.h"
#include "game/scenes/common.h"

using namespace engine;
using content::part;
namespace mm = MaterialMotion;

namespace scenes {

namespace {

// A curve through (0, v0) and (1, v1) that repeats forever.
AnimationCurve looping(float v0, float v1, float v2) {
    AnimationCurve c{{0.0f, v0}, {0.5f, v1}, {1.0f, v2}};
    c.preWrapMode = CurveWrap::Loop;
    c.postWrapMode = CurveWrap::Loop;
    return c;
}

mm::LayerRef textureLayer(const std::string& property, AnimationCurve x, AnimationCurve y,
                          float speed) {
    auto l = std::make_shared<mm::MotionLayer>();
    l->mShaderProperty = property;
    l->mMotionProperty = mm::MotionPropertyType::TexEnv;
    l->mTextureMotionType = mm::TextureMotionType::scroll;
    l->mAnimCurveX = std::move(x);
    l->mAnimCurveY = std::move(y);
    l->mSpeed = speed;
    return l;
}

// Soft white clouds on a clear background: smooth noise, with only its upper
// part kept, so the sky shows between them.
std::shared_ptr<Texture> cloudTexture() {
    static std::shared_ptr<Texture> t = [] {
        auto big = Texture::noise("cloudsBig", 128, 128, Color::black(), Color::white(), 31u, 32);
        auto small = Texture::noise("cloudsSmall", 128, 128, Color::black(), Color::white(), 7u, 8);
        // Mirrored into a tile twice the size, so the tiles meet without a seam.
        std::vector<Rgba8> px(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int sx = x < 128 ? x : 255 - x, sy = y < 128 ? y : 255 - y;
                const std::size_t i = static_cast<std::size_t>(sy * 128 + sx);
                const float v =
                    (big->pixels()[i].r * 0.75f + small->pixels()[i].r * 0.25f) / 255.0f;
                const float a = std::clamp((v - 0.52f) / 0.22f, 0.0f, 1.0f);
                px[static_cast<std::size_t>(y * 256 + x)] =
                    toRgba8({1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a) * 0.8f});
            }
        return std::make_shared<Texture>("clouds", 256, 256, std::move(px));
    }();
    return t;
}

std::shared_ptr<Material> texturedLike(const std::shared_ptr<Material>& plain,
                                       const std::string& name, Color dark, std::uint32_t seed) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto& m = cache[name];
    if (m) return m;
    m = std::make_shared<Material>("standard", name + "Textured");
    const Color base = plain ? plain->color() : Color::white();
    m->setMainTexture(Texture::noise(name, 64, 64, Color::white(), dark, seed, 6));
    m->setColor(base);
    return m;
}

ObjectTemplate dustBurst() {
    return ObjectTemplate{"DustBurst", euler(-90.0f, 0.0f, 0.0f), [](GameObject& root) {
                              auto& p = root.addComponent<ParticleSystem>();
                              p.looping = false;
                              p.rateOverTime = 0.0f;
                              p.bursts.push_back({0.0f, 18});
                              p.startLifetime = {0.6f, 1.1f};
                              p.startSpeed = {1.5f, 3.5f};
                              p.startSize = {0.5f, 1.0f};
                              p.endSizeFactor = 2.5f;
                              p.startColor = {0.80f, 0.64f, 0.42f, 0.75f};
                              p.endColor = {0.85f, 0.72f, 0.52f, 0.0f};
                              p.gravityModifier = 0.05f;
                              p.coneAngle = 70.0f;
                              // Gone once the last grain has settled.
                              root.addComponent<DestroyObjectC>().duration = 1.5f;
                          }};
}

} // namespace

GameObject* rootNamed(Scene& scene, std::string_view name) {
    for (GameObject* g : scene.objects())
        if (g && !g->transform().parent() && g->name() == name) return g;
    return nullptr;
}

void cameraViews(GameObject& mount) {
    // The follow camera keeps 7 m behind and 3.2 m above whatever it follows,
    // looking 1.2 m above it, and the mount rides where that camera looks. So
    // every viewpoint keeps the racer's heading (the camera looks along the
    // course, never across it) and lies ahead of the camera's last place (a
    // view never swings round), and the racer stays in the picture.
    GameObject& high = createObject("CamPointHigh", &mount.transform());
    high.transform().setLocalPosition({0.0f, 4.5f, -3.0f});
    GameObject& side = createObject("CamPointSide", &mount.transform());
    side.transform().setLocalPosition({2.2f, -0.6f, 0.5f});
    auto& views = mount.addComponent<switchCamera>();
    views.CamPoints = {Ref<GameObject>(mount), Ref<GameObject>(high), Ref<GameObject>(side)};
}

namespace {

// The course as a flat ribbon `width` metres wide, `y` metres up.
std::shared_ptr<Mesh> ribbon(const Track& t, float width, float y) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    const int n = std::max(3, static_cast<int>(t.length() / 4.0f));
    for (int i = 0; i <= n; ++i) {
        const float at = t.length() * static_cast<float>(i) / static_cast<float>(n);
        const Vec3 c = t.pointAt(at) + Vec3(0.0f, y, 0.0f), r = t.rightAt(at) * (width * 0.5f);
        pos.insert(pos.end(), {c - r, c + r});
        nrm.insert(nrm.end(), {kUp, kUp});
        uv.insert(uv.end(), {Vec2(0.0f, at), Vec2(1.0f, at)});
    }
    return scenes::upFacingStrip("MinimapCourse", std::move(pos), std::move(nrm), std::move(uv));
}

constexpr float kMapCameraHeight = 100.0f; // the minimap's layer lies below it
constexpr float kMapCourseHeight = 40.0f;

} // namespace

GameObject& minimap(const Track& track, float width) {
    // Every camera made so far leaves the minimap's layer out.
    for (GameObject* g : Engine::current().targetScene().objects())
        if (g)
            for (Camera* other : g->getComponents<Camera>())
                other->cullingMask &= ~(1u << kMinimapLayer);

    Vec3 lo(1e9f), hi(-1e9f);
    for (float at = 0.0f; at < track.length(); at += 5.0f) {
        lo = glm::min(lo, track.pointAt(at));
        hi = glm::max(hi, track.pointAt(at));
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    GameObject& course = createObject("MinimapCourse");
    course.setLayer(kMinimapLayer);
    course.addComponent<MeshFilter>(ribbon(track, width, kMapCourseHeight));
    auto earth = std::make_shared<Material>("unlit", "MinimapCourse");
    earth->setColor({0.86f, 0.68f, 0.45f, 1.0f});
    course.addComponent<MeshRenderer>(earth);

    GameObject& cam = createObject("MinimapCamera");
    cam.transform().setPosition({centre.x, kMapCameraHeight, centre.z});
    cam.transform().setEulerAngles({90.0f, 0.0f, 0.0f}); // straight down, north up
    Camera& c = cam.addComponent<Camera>();
    c.orthographic = true;
    c.nearClipPlane = 1.0f;
    c.farClipPlane = kMapCameraHeight;
    c.depth = 10.0f;
    c.cullingMask = 1u << kMinimapLayer;
    c.backgroundColor = {0.42f, 0.58f, 0.26f, 1.0f}; // the plain's grass
    // On the left under the status bar, clear of the steering buttons.
    c.viewport = {0.012f, 0.417f, 0.15f, 0.375f};
    const float aspect = (0.15f * 16.0f) / (0.375f * 9.0f);
    c.orthographicSize =
        std::max((hi.z - lo.z) * 0.5f, (hi.x - lo.x) * 0.5f / aspect) + 12.0f; // a margin
    cam.setActive(false);
    GameObject& toggle = createObject("MinimapToggle");
    toggle.addComponent<MinimapOnOffC>().minimapCam = Ref<GameObject>(cam);
    return cam;
}

void minimapMarker(GameObject& racer, Color colour, Color rim, bool player) {
    // Over the racer, above the drawn course; some 12 pixels across at the
    // map's scale of about a metre a pixel.
    GameObject& dot = createObject("MinimapMarker", &racer.transform());
    dot.setLayer(kMinimapLayer);
    dot.transform().setLocalPosition({0.0f, kMapCourseHeight + (player ? 4.0f : 2.0f), 0.0f});
    const float size = player ? 18.0f : 14.0f;
    auto fill = std::make_shared<Material>("unlit", "MinimapMarker");
    fill->setColor(colour);
    part(dot, "Fill", "cylinder", fill, {0, 0.3f, 0}, {size * 0.7f, 0.2f, size * 0.7f})
        .setLayer(kMinimapLayer);
    auto edge = std::make_shared<Material>("unlit", "MinimapMarkerRim");
    edge->setColor(rim);
    part(dot, "Rim", "cylinder", edge, Vec3(0.0f), {size, 0.2f, size}).setLayer(kMinimapLayer);
}

GameObject& waterhole(const Vec3& at, float radius) {
    GameObject& pool = createObject("Waterhole");
    pool.transform().setPosition(at);
    const auto mud = content::material("waterholeMud", {0.45f, 0.34f, 0.22f, 1});
    part(pool, "Mud", "cylinder", mud, {0, 0.02f, 0}, {radius * 2.5f, 0.04f, radius * 2.2f});
    auto water = std::make_shared<Material>("standard", "Water");
    water->setMainTexture(Texture::noise("water", 64, 64, {0.55f, 0.75f, 0.85f, 1},
                                         {0.25f, 0.45f, 0.62f, 1}, 21u, 8));
    water->setTextureScale(Material::kMainTexture, Vec2(3.0f));
    GameObject& surface = part(pool, "Water", "cylinder", water, {0, 0.05f, 0},
                               {radius * 2.0f, 0.04f, radius * 1.7f});
    // The water flows one way and ripples across it; its colour shimmers
    // between a clear and a deeper blue.
    auto& motion = surface.addComponent<mm::MaterialMotion>();
    auto shimmer = std::make_shared<mm::MotionLayer>();
    shimmer->mShaderProperty = std::string(Material::kMainColor);
    shimmer->mGradient = Gradient({{{1.0f, 1.0f, 1.0f, 1}, 0.0f},
                                   {{0.82f, 0.9f, 1.0f, 1}, 0.5f},
                                   {{1.0f, 1.0f, 1.0f, 1}, 1.0f}},
                                  {});
    shimmer->mSpeed = 0.25f;
    motion.mLayers = {
        textureLayer(std::string(Material::kMainTexture), AnimationCurve::linear(0, 0, 1, 1),
                     looping(0.0f, 0.08f, 0.0f), 0.05f),
        textureLayer(std::string(Material::kMainTexture), looping(0.0f, 0.03f, 0.0f),
                     AnimationCurve::constant(0, 1, 0), 0.4f),
        shimmer,
    };
    motion.mLayers[0]->mAnimCurveX.postWrapMode = CurveWrap::Loop;
    return pool;
}

void flowingWater(GameObject& water, Color tint, Vec2 flow) {
    auto* r = water.getComponent<MeshRenderer>();
    if (!r) return;
    auto mat = std::make_shared<Material>(tint.a < 0.999f ? "transparent" : "standard", "Flowing");
    mat->setMainTexture(
        Texture::noise("ripples", 64, 64, {1.0f, 1.0f, 1.0f, 1}, {0.72f, 0.8f, 0.82f, 1}, 33u, 6));
    mat->setColor(tint);
    r->setSharedMaterial(mat);
    // Downstream at the flow's pace, a slow sway across it, and a shimmer that
    // keeps the water's own see-through.
    auto& motion = water.addComponent<mm::MaterialMotion>();
    auto shimmer = std::make_shared<mm::MotionLayer>();
    shimmer->mShaderProperty = std::string(Material::kMainColor);
    const Color bright{std::min(1.0f, tint.r * 1.25f), std::min(1.0f, tint.g * 1.2f),
                       std::min(1.0f, tint.b * 1.2f), tint.a};
    shimmer->mGradient =
        Gradient({{tint, 0.0f}, {bright, 0.5f}, {tint, 1.0f}}, {{tint.a, 0.0f}, {tint.a, 1.0f}});
    shimmer->mSpeed = 0.3f;
    // One whole texture unit a cycle, looped: the wrap-around is seamless, so
    // the speed alone sets the pace along each axis.
    auto along = [](float v) {
        AnimationCurve c = AnimationCurve::linear(0.0f, 0.0f, 1.0f, v < 0.0f ? -1.0f : 1.0f);
        c.preWrapMode = CurveWrap::Loop;
        c.postWrapMode = CurveWrap::Loop;
        return c;
    };
    const AnimationCurve still = AnimationCurve::constant(0, 1, 0);
    motion.mLayers = {
        textureLayer(std::string(Material::kMainTexture), along(flow.x), still, std::fabs(flow.x)),
        textureLayer(std::string(Material::kMainTexture), still, along(flow.y), std::fabs(flow.y)),
        textureLayer(std::string(Material::kMainTexture), looping(0.0f, 0.04f, 0.0f), still, 0.5f),
        shimmer,
    };
}

GameObject& driftingClouds(const Vec3& centre, float height, float size) {
    auto mat = std::make_shared<Material>("unlit transparent", "Clouds");
    mat->setMainTexture(cloudTexture());
    mat->setTextureScale(Material::kMainTexture, Vec2(size / 800.0f));
    GameObject& sky = createObject("Clouds");
    sky.transform().setPosition({centre.x, height, centre.z});
    sky.transform().setEulerAngles({180.0f, 0.0f, 0.0f}); // faces down, towards the riders
    sky.transform().setLocalScale({size, 1.0f, size});
    sky.addComponent<MeshFilter>(content::mesh("plane"));
    sky.addComponent<MeshRenderer>(mat);
    // The wind: a steady drift one way, with a slow sway across it.
    auto& motion = sky.addComponent<mm::MaterialMotion>();
    motion.mLayers = {
        textureLayer(std::string(Material::kMainTexture), AnimationCurve::linear(0, 0, 1, 1),
                     AnimationCurve::constant(0, 1, 0), 0.004f),
        textureLayer(std::string(Material::kMainTexture), AnimationCurve::constant(0, 1, 0),
                     looping(0.0f, 0.05f, 0.0f), 0.01f),
    };
    motion.mLayers[0]->mAnimCurveX.postWrapMode = CurveWrap::Loop;
    return sky;
}

void varyScenery(GameObject& scenery) {
    const Color bark{0.55f, 0.45f, 0.38f, 1}, leaf{0.55f, 0.72f, 0.45f, 1},
        stone{0.62f, 0.60f, 0.58f, 1};
    for (Transform* thing : scenery.transform().children())
        for (Transform* piece : thing->children()) {
            GameObject& g = piece->gameObject();
            auto* r = g.getComponent<MeshRenderer>();
            if (!r || !g.getComponent<MeshFilter>()) continue;
            const std::string& n = g.name();
            std::shared_ptr<Material> skin;
            if (n == "Stone")
                skin = texturedLike(r->sharedMaterial(), "rockSkin", stone, 5u);
            else if (n == "Trunk")
                skin = texturedLike(r->sharedMaterial(), "barkSkin", bark, 9u);
            else if (n == "Crown")
                skin = texturedLike(r->sharedMaterial(), "leafSkin", leaf, 13u);
            if (!skin) continue;
            r->setSharedMaterial(skin);
            auto& shift = g.addComponent<MaterialMontion::ShiftUV>();
            shift.random_U = true;
            shift.random_V = true;
        }
}

GameObject& windmill(const Vec3& at, float yaw) {
    const auto steel = content::material("windmillSteel", {0.62f, 0.64f, 0.66f, 1});
    const auto vane = content::material("windmillVane", {0.85f, 0.86f, 0.84f, 1});
    const auto tail = content::material("windmillTail", {0.75f, 0.20f, 0.15f, 1});
    GameObject& mill = createObject("Windmill");
    mill.transform().setPosition(at);
    mill.transform().setEulerAngles({0.0f, yaw, 0.0f});
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            part(mill, "Leg", "box", steel, {sx * 0.9f, 4.5f, sz * 0.9f}, {0.15f, 9.2f, 0.15f},
                 {sz * 5.0f, 0.0f, -sx * 5.0f});
    part(mill, "Head", "box", steel, {0, 9.3f, 0}, {0.5f, 0.5f, 1.2f});
    part(mill, "Tail", "box", tail, {0, 9.4f, -1.6f}, {0.08f, 0.9f, 1.6f});
    GameObject& wheel = createObject("Wheel", &mill.transform());
    wheel.transform().setLocalPosition({0, 9.3f, 0.7f});
    for (int i = 0; i < 12; ++i)
        part(wheel, "Blade", "box", vane, Vec3(0.0f), {0.32f, 3.6f, 0.04f},
             {0.0f, 18.0f, static_cast<float>(i) * 30.0f})
            .transform()
            .setLocalPosition(euler(0.0f, 0.0f, static_cast<float>(i) * 30.0f) *
                              Vec3(0.0f, 1.9f, 0.0f));
    auto& spin = wheel.addComponent<RotateObjectC>();
    spin.rotateY = 0.0f;
    spin.rotateZ = -70.0f; // the wheel faces the wind along its own forward
    return mill;
}

void pennants(GameObject& parent, const std::vector<Vec3>& localPoles) {
    const auto pole = content::material("pennantPole", {0.9f, 0.9f, 0.88f, 1});
    const Color colours[] = {
        {0.9f, 0.2f, 0.15f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}};
    int i = 0;
    for (const Vec3& at : localPoles) {
        GameObject& mast = createObject("Pennant", &parent.transform());
        mast.transform().setLocalPosition(at);
        part(mast, "Pole", "cylinder", pole, {0, 1.0f, 0}, {0.08f, 2.0f, 0.08f});
        GameObject& flag = createObject("Flag", &mast.transform());
        flag.transform().setLocalPosition({0, 1.75f, 0});
        const auto cloth = content::material("pennant", colours[i % 3]);
        part(flag, "Cloth", "box", cloth, {0, 0, 0.45f}, {0.03f, 0.4f, 0.9f});
        // Turning on its pole as the breeze comes round; each at its own pace.
        auto& spin = flag.addComponent<RotateObjectC>();
        spin.rotateY = 20.0f + 9.0f * static_cast<float>(i % 4);
        ++i;
    }
}

// A float layer that pulses between `low` and `high` once every 1 / speed seconds.
mm::LayerRef pulse(const std::string& property, float low, float high, float speed) {
    auto l = std::make_shared<mm::MotionLayer>();
    l->mShaderProperty = property;
    l->mMotionProperty = mm::MotionPropertyType::Float;
    l->mAnimCurveX = looping(low, high, low);
    l->mSpeed = speed;
    return l;
}

void boostMarkers(GameObject& boosts) {
    const auto arrow = std::make_shared<Material>("standard", "BoostMarker");
    arrow->setColor({0.35f, 0.8f, 1.0f, 1.0f});
    const std::string emission(Material::kEmission);
    bool padsGlow = false, arrowsGlow = false;
    for (Transform* child : boosts.transform().children()) {
        GameObject& boost = child->gameObject();
        GameObject& marker = createObject("BoostMarker", &boost.transform());
        // Low enough to be seen under the race's hints; a racer rides through it.
        marker.transform().setLocalPosition({0, 1.9f, 0});
        GameObject& stem =
            part(marker, "ArrowStem", "box", arrow, {0, 0.45f, 0}, {0.55f, 0.9f, 0.2f});
        part(marker, "ArrowHead", "box", arrow, {0, -0.15f, 0}, {0.85f, 0.85f, 0.2f}, {0, 0, 45});
        auto& bob = marker.addComponent<UpDownObjectC>();
        bob.moveY = 0.5f; // half a metre a second, turning round every second
        bob.duration = 1.0f;
        marker.addComponent<RotateObjectC>().rotateY = 90.0f;
        // Shared materials: one animator on one pad (and one arrow) makes
        // every pad (and every arrow) glow in and out together.
        if (!arrowsGlow) {
            stem.addComponent<mm::MaterialMotion>().mLayers = {pulse(emission, 0.2f, 0.9f, 1.2f)};
            arrowsGlow = true;
        }
        if (Transform* pad = boost.transform().find("Pad");
            pad && !padsGlow && pad->gameObject().getComponent<MeshRenderer>()) {
            pad->gameObject().addComponent<mm::MaterialMotion>().mLayers = {
                pulse(emission, 0.05f, 0.7f, 1.2f)};
            padsGlow = true;
        }
    }
}

GameObject& dustSpot(const Vec3& at, float yaw, float width) {
    GameObject& spot = createObject("DustSpot");
    spot.transform().setPosition(at);
    spot.transform().setEulerAngles({0.0f, yaw, 0.0f});
    auto& box = spot.addComponent<BoxCollider>(Vec3(width, 2.0f, 1.5f));
    box.setTrigger(true);
    box.setCenter({0, 1.0f, 0});
    const auto loose = content::material("looseEarth", {0.78f, 0.60f, 0.40f, 1});
    part(spot, "LooseEarth", "box", loose, {0, 0.03f, 0}, {width - 0.6f, 0.02f, 3.0f});
    spot.addComponent<ParticlesActivator>().EffectParticles = dustBurst();
    return spot;
}

void fenceKnocks(GameObject& fences) {
    // One knock for the whole fence; it does not restart while it sounds.
    if (!fences.getComponent<AudioSource>())
        fences.addComponent<AudioSource>(content::sound("knock")).setVolume(0.6f);
    for (Transform* rail : fences.transform().children())
        if (rail->gameObject().getComponent<BoxCollider>())
            rail->gameObject().addComponent<PlaySoundOnHit>();
}

void shakingGates(GameObject& gates) {
    // The gates tell their own object to "Shake" the moment they spring open.
    auto& shake = gates.addComponent<ShakeObject>();
    shake.shake_intensity = 0.12f; // a rattle, not a quake
    shake.shake_decay = 0.003f;
    shake.ShakeDuration = 1.2f;
}

void spinAndBob(GameObject& pickup) {
    pickup.addComponent<RotateObjectC>().rotateY = 60.0f;
    auto& bob = pickup.addComponent<UpDownObjectC>();
    bob.moveY = 0.25f; // a quarter of a metre up and back, a second each way
    bob.duration = 1.0f;
}

void orbitingMenuCamera(GameObject& camera, const Vec3& centre) {
    GameObject& pivot = createObject("MenuOrbitCentre", camera.transform().parent());
    pivot.transform().setPosition(centre);
    auto& orbit = camera.addComponent<RotateController>();
    orbit.target = Ref<GameObject>(pivot);
    orbit.rotateSpeed = 2.0f; // 0.04 degrees a frame when left alone
}

void swipeTurntable(GameObject& mount) {
    auto& swipe = mount.addComponent<RotateObjectWithSwipe>();
    swipe.horizontalSpeed = 2.0f;
    swipe.verticalSpeed = 0.0f; // a mount on show stays on its feet
}

} // namespace scenes
