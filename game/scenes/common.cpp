#include "game/scenes/common.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "game/frontend/level_manger.h"

using namespace engine;

namespace scenes {

GameObject& mainCamera(const Vec3& position, const Vec3& lookAt, float fieldOfView) {
    GameObject& cam = createObject("Main Camera");
    cam.setTag(Camera::kMainCameraTag);
    cam.transform().setPosition(position);
    cam.transform().lookAt(lookAt);
    Camera& c = cam.addComponent<Camera>();
    c.setFieldOfView(fieldOfView);
    c.farClipPlane = 2600.0f;                        // out to the hills on the horizon
    c.backgroundColor = {0.30f, 0.55f, 0.90f, 1.0f}; // a clear daylight sky overhead
    return cam;
}

void standOnGround(GameObject& model, const CharacterController& controller) {
    Transform& t = model.transform();
    t.setLocalPosition(t.localPosition() - Vec3(0.0f, controller.skinWidth, 0.0f));
}

GameObject& sun(const Vec3& eulerDegrees, Color colour, Color ambient, Color fog, float fogStart,
                float fogEnd) {
    GameObject& s = createObject("Sun");
    s.transform().setEulerAngles(eulerDegrees);
    Light& l = s.addComponent<Light>();
    l.color = colour;
    RenderSettings::ambientColor = ambient;
    RenderSettings::fog = fogEnd > fogStart;
    RenderSettings::fogColor = fog;
    RenderSettings::fogStart = fogStart;
    RenderSettings::fogEnd = fogEnd;
    return s;
}

GameObject& courseWalls(const Track& course, float offset, float height,
                        const std::function<float(float at)>& groundAt) {
    GameObject& walls = createObject("CourseWalls");
    // Pieces about 3 m long along the centre line; each one spans the chord
    // between its two ends on its side, plus a little overlap.
    const int pieces = std::max(8, static_cast<int>(course.length() / 3.0f));
    const float step = course.length() / static_cast<float>(pieces);
    constexpr float kThickness = 1.0f, kOverlap = 0.6f;
    for (int i = 0; i < pieces; ++i) {
        const float a = step * static_cast<float>(i), b = a + step;
        for (float side : {-1.0f, 1.0f}) {
            // The wall's inner face on the offset line; its body outside it.
            const float out = offset + kThickness * 0.5f;
            const Vec3 pa = course.pointAt(a) + course.rightAt(a) * (side * out);
            const Vec3 pb = course.pointAt(b) + course.rightAt(b) * (side * out);
            Vec3 along = pb - pa;
            along.y = 0.0f;
            const float len = std::sqrt(along.x * along.x + along.z * along.z);
            if (len < 1e-3f) continue;
            GameObject& piece = createObject("Wall", &walls.transform());
            piece.setTag("Wall");
            Vec3 mid = (pa + pb) * 0.5f;
            // Over hills: from a metre below the lower end to `height` over the higher.
            const float low = groundAt ? std::min(groundAt(a), groundAt(b)) - 1.0f : 0.0f;
            const float tall =
                groundAt ? std::max(groundAt(a), groundAt(b)) + height - low : height;
            mid.y = low;
            piece.transform().setPosition(mid);
            piece.transform().setEulerAngles(
                {0.0f, std::atan2(along.x, along.z) * 57.2957795f, 0.0f});
            piece.addComponent<BoxCollider>(Vec3(kThickness, tall, len + kOverlap))
                .setCenter({0.0f, tall * 0.5f, 0.0f});
        }
    }
    return walls;
}

GameObject& levelProgression(int totalLevels) {
    GameObject& g = createObject("LevelManager");
    LevelManger& m = g.addComponent<LevelManger>();
    m.TotalLevels = totalLevels;
    m.FileName = kProgressFile;
    // Whichever scene makes the first level progression of a run, the level
    // map's icons consult that one, and they show themselves only when it
    // carries the map's layout. Outside the map the icons it builds have no
    // map to sit on: they wait, empty and hidden, under a holder of their own
    // (outside the progression's object, which may be destroyed).
    GameObject& spare = createObject("SpareLevelIcons");
    spare.setActive(false);
    m.zigzag = true;
    m.parentFirst = Ref<GameObject>(spare);
    m.parentSecond = Ref<GameObject>(spare);
    m.IconTemplate = ObjectTemplate{"LevelIcon", kIdentity, [](GameObject&) {}};
    return g;
}

std::shared_ptr<Mesh> upFacingStrip(const std::string& name, std::vector<Vec3> pos,
                                    std::vector<Vec3> nrm, std::vector<Vec2> uv) {
    std::vector<std::uint32_t> idx;
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (glm::cross(pos[b] - pos[a], pos[c] - pos[a]).y < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    const int quads = static_cast<int>(pos.size() / 2) - 1;
    for (int i = 0; i < quads; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        tri(a, a + 1, a + 2);
        tri(a + 1, a + 3, a + 2);
    }
    auto m = std::make_shared<Mesh>(name);
    m->set(std::move(pos), std::move(nrm), std::move(uv), std::move(idx));
    return m;
}

namespace {

std::shared_ptr<AnimatorController> buildMountGraph(const std::string& name, bool jumpFlag) {
    auto g = std::make_shared<AnimatorController>(name);
    g->addBool("run").addBool("Faster");
    if (jumpFlag) g->addBool("Jump");
    g->addTrigger("End").addTrigger("riding").addTrigger("getoff");
    g->addState("Idle", 1.0f, true).addState("Run", 0.6f, true).addState("Gallop", 0.5f, true);
    g->addState("Jump", 0.8f, false).addState("End", 1.0f, false);
    g->addTransition("Idle", "Run").ifTrue("run");
    g->addTransition("Run", "Idle").ifFalse("run");
    g->addTransition("Run", "Gallop").ifTrue("Faster");
    g->addTransition("Gallop", "Run").ifFalse("Faster");
    g->addTransition("Jump", "Run").afterExitTime(1.0f);
    g->addAnyStateTransition("End").trigger("End");
    return g;
}

} // namespace

std::shared_ptr<AnimatorController> mountGraph(MountGraphFor mounts) {
    static const std::shared_ptr<AnimatorController> track = buildMountGraph("Racer", false);
    static const std::shared_ptr<AnimatorController> yard = buildMountGraph("YardMount", true);
    return mounts == MountGraphFor::Yard ? yard : track;
}

} // namespace scenes
