#include "game/scenes/common.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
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

} // namespace scenes
