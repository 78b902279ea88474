/*
 * Keeps a process-wide list of living lights, which allLights() filters on each call, and restores
 * the shared ambient and fog settings.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {

namespace {
std::vector<Light*>& lights() {
    static std::vector<Light*> all; // in the order made
    return all;
}
} // namespace

Light::Light() {
    lights().push_back(this);
}

Light::~Light() {
    auto& list = lights();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Vec3 Light::direction() const {
    return transform().forward();
}

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    for (Light* l : lights())
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

void RenderSettings::reset() {
    ambientColor = kDefaultAmbient;
    fog = false;
    fogColor = kDefaultFogColor;
    // Keep both distances equal to the initialisers in the header, as they have no named
    // constants.
    fogStart = 50.0f;
    fogEnd = 300.0f;
}

} // namespace engine
