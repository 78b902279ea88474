#pragma once
// What the rigid and the skinned renderers' lit programs share: the sun,
// the ambient light, the fog and the sun's shadow map, as GLSL pieces and
// as the uniforms that carry them. Each lit program comes in two builds:
// with the shadow lookup, and without it for what lies wholly outside the
// map (a software rasteriser pays for the lookup on every pixel).

#include "engine/math/math.h"

#include <epoxy/gl.h>

#include <string>

namespace app {

// The light of one view, set on every lit program it draws with.
struct SceneLight {
    engine::Mat4 viewProj{1.0f}, view{1.0f};
    engine::Vec3 eye{0.0f};
    engine::Vec3 lightDir{0.0f, -1.0f, 0.0f}, lightColor{1.0f}, ambient{0.3f};
    engine::Vec3 fogColor{1.0f};
    engine::Vec2 fog{0.0f}; // start, 1 / (end - start); 0 without fog
    // The sun's shadow map (0: none): world to its 0..1 space, and the
    // lookup's offset along the normal (metres).
    GLuint shadowMap = 0;
    engine::Mat4 shadow{1.0f};
    // The part of the map that shows: its centre in 0..1 space and one over
    // its half side.
    engine::Vec3 shadowWindow{0.5f, 0.5f, 2.0f};
    float normalOffset = 0.0f;
};

// Links a lit program from the two stages' own parts; the shared pieces
// (kLitVertexPart, kLitFragmentPart) go in front. Logs and returns 0 on failure.
GLuint buildLitProgram(const std::string& name, const char* vertexBody, const char* fragmentBody,
                       bool shadowed);

// Vertex stage: uniforms uViewProj, uView, uLightDir, uLightColor, uShadow,
// uNormalOffset; passLight(world position, world normal, lit share) writes
// the sunlight, the shadow lookup, the fog depth and gl_Position.
// Fragment stage: uAmbient, uFogColor, uFog; sunlight() (1 outside the
// map, or in the build without shadows) and fogged(colour).
extern const char* const kLitVertexPart;
extern const char* const kLitFragmentPart;

// The shared uniforms' locations in one program.
struct LitUniforms {
    GLint viewProj = -1, view = -1, eye = -1, lightDir = -1, lightColor = -1, ambient = -1,
          fogColor = -1, fog = -1, shadow = -1, normalOffset = -1, shadowMap = -1,
          shadowWindow = -1;
    void find(GLuint program);
    // Sets them all for `light`; the shadow map is read from texture unit 1.
    void set(const SceneLight& light) const;
};

} // namespace app
