#pragma once
// Lighting data: directional lights on objects (shining along their
// forward), and the scene-wide ambient colour and fog.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/color.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    // The direction the light travels in, world space.
    Vec3 direction() const;

    // Every enabled light on an active object, in the order made.
    static std::vector<Light*> allLights();

    Light();
    ~Light() override;
};

// Process-wide; a scene builder sets what its scene needs, reset() restores
// the defaults.
struct RenderSettings {
    static constexpr Color kDefaultAmbient{0.35f, 0.38f, 0.45f, 1.0f};
    static constexpr Color kDefaultFogColor{0.5f, 0.6f, 0.7f, 1.0f};

    static inline Color ambientColor = kDefaultAmbient;
    static inline bool fog = false;
    static inline Color fogColor = kDefaultFogColor;
    // Linear fog from fogStart to fogEnd metres from the camera.
    static inline float fogStart = 50.0f;
    static inline float fogEnd = 300.0f;

    static void reset();
};

} // namespace engine
