#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {

namespace {
std::vector<Light*>& enabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

void forget(Light* l) {
    auto& list = enabledLights();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
} // namespace

Vec3 Light::direction() const {
    return transform().forward();
}

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    for (Light* l : enabledLights())
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

void Light::onEnable() {
    forget(this);
    enabledLights().push_back(this);
}

void Light::onDisable() {
    forget(this);
}

Light::~Light() {
    forget(this);
}

void RenderSettings::reset() {
    ambientColor = kDefaultAmbient;
    fog = false;
    fogColor = kDefaultFogColor;
    fogStart = 50.0f;
    fogEnd = 300.0f;
}

} // namespace engine
