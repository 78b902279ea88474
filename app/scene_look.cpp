#include "app/scene_look.h"

#include "engine/render/light.h"

namespace app {

struct SceneLook::Look {
    const char* scene;
    engine::Color ambient;
    engine::Color fog;
    float fogStart, fogEnd;
};

namespace {

using Look = SceneLook::Look;

constexpr Look kLooks[] = {
    {"Savana", {0.52f, 0.46f, 0.38f, 1.0f}, {0.93f, 0.84f, 0.66f, 1.0f}, 60.0f, 420.0f},
    {"Jungle", {0.30f, 0.42f, 0.32f, 1.0f}, {0.46f, 0.6f, 0.46f, 1.0f}, 25.0f, 220.0f},
};

bool atDefaults() {
    using R = engine::RenderSettings;
    return !R::fog && R::fogColor == R::kDefaultFogColor && R::ambientColor == R::kDefaultAmbient;
}

} // namespace

void SceneLook::sceneChanged(const std::string& name) {
    using R = engine::RenderSettings;
    // Our look does not follow the player out of the track, unless the new
    // scene's builder has already put its own in place.
    if (applied_ && R::fog && R::fogColor == applied_->fog && R::ambientColor == applied_->ambient)
        R::reset();
    applied_ = nullptr;
    if (!atDefaults()) return;
    for (const Look& l : kLooks) {
        if (name != l.scene) continue;
        R::ambientColor = l.ambient;
        R::fog = true;
        R::fogColor = l.fog;
        R::fogStart = l.fogStart;
        R::fogEnd = l.fogEnd;
        applied_ = &l;
    }
}

} // namespace app
