/*
 * Assembles the GLSL programs that light the scene and feeds them their uniforms. Each stage is a
 * common header, a shared piece and the caller's own body, joined in that order; the vertex piece
 * passes sun, fog depth and shadow position to the fragment piece through matching out and in
 * variables. Once a program is linked, find looks up its locations, and set then writes one view's
 * light to whichever program is in use, so glUseProgram comes first.
 */
#include "app/lit_program.h"

#include "app/gl_util.h"

namespace app {

const char* const kLitVertexPart = R"(
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform mat4 uShadow;        // world to the shadow map's 0..1 space
uniform float uNormalOffset; // metres along the normal the lookup starts from
out vec3 vSun;
out float vFog;
#ifdef SHADOWED
out vec3 vShadow;
#endif
void passLight(vec4 w, vec3 n, float lit) {
    // Half-Lambert keeps the shaded sides of the procedural shapes readable.
    float d = dot(n, -uLightDir);
    vSun = uLightColor * (max(d, 0.0) * 0.8 + 0.2 * (d * 0.5 + 0.5)) * lit;
#ifdef SHADOWED
    // Looked up a little off the surface, so it does not shadow itself.
    vShadow = (uShadow * vec4(w.xyz + n * uNormalOffset, 1.0)).xyz;
#endif
    // Fog runs on view depth, which interpolates exactly across even a huge quad.
    vFog = (uView * w).z;
    gl_Position = uViewProj * w;
}
)";

// Fog from 60 to 420 gives uFog.y = 1/360, so depth 240 is half fogged. With the window at centre
// 0.5 and scale 2, a lookup at x = 0.95 has edge 0.9 and keeps half its shadow.
const char* const kLitFragmentPart = R"(
in vec3 vSun;
in float vFog;
uniform vec3 uAmbient; // towards white by the share of shading a material takes away
uniform vec3 uFogColor;
uniform vec2 uFog;     // start, 1 / (end - start); 0 when there is no fog
#ifdef SHADOWED
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowWindow; // the part that shows: centre, 1 / half side
float sunlight() {
    vec2 e = abs(vShadow.xy - uShadowWindow.xy) * uShadowWindow.z;
    float edge = max(e.x, e.y);
    if (edge >= 1.0) return 1.0;
    // One fetch: the comparing sampler's linear filter averages 2 x 2 texels.
    float s = textureLod(uShadowMap, vShadow, 0.0);
    // Faded out towards the map's edge, so its end is never a line.
    return mix(s, 1.0, smoothstep(0.8, 1.0, edge));
}
#else
float sunlight() { return 1.0; }
#endif
vec3 fogged(vec3 c) {
    return mix(c, uFogColor, clamp((vFog - uFog.x) * uFog.y, 0.0, 1.0));
}
)";

GLuint buildLitProgram(const std::string& name, const char* vertexBody, const char* fragmentBody,
                       bool shadowed) {
    // GLSL wants the version line first, so the bodies must not bring their own. Both stages share
    // the define, or vShadow would not match.
    const std::string head =
        std::string("#version 330 core\n") + (shadowed ? "#define SHADOWED 1\n" : "");
    const std::string vs = head + kLitVertexPart + vertexBody;
    const std::string fs = head + kLitFragmentPart + fragmentBody;
    const std::string full = name + (shadowed ? " shadowed" : "");
    return buildProgram(full.c_str(), vs.c_str(), fs.c_str());
}

// A uniform the linked program does not use yields -1, which glUniform calls silently ignore, so
// both builds can share set.
void LitUniforms::find(GLuint p) {
    auto loc = [p](const char* n) { return glGetUniformLocation(p, n); };
    viewProj = loc("uViewProj");
    view = loc("uView");
    eye = loc("uEye");
    lightDir = loc("uLightDir");
    lightColor = loc("uLightColor");
    ambient = loc("uAmbient");
    fogColor = loc("uFogColor");
    fog = loc("uFog");
    shadow = loc("uShadow");
    normalOffset = loc("uNormalOffset");
    shadowMap = loc("uShadowMap");
    shadowWindow = loc("uShadowWindow");
}

void LitUniforms::set(const SceneLight& l) const {
    glUniformMatrix4fv(viewProj, 1, GL_FALSE, &l.viewProj[0][0]);
    glUniformMatrix4fv(view, 1, GL_FALSE, &l.view[0][0]);
    glUniform3f(eye, l.eye.x, l.eye.y, l.eye.z);
    glUniform3f(lightDir, l.lightDir.x, l.lightDir.y, l.lightDir.z);
    glUniform3f(lightColor, l.lightColor.x, l.lightColor.y, l.lightColor.z);
    glUniform3f(ambient, l.ambient.x, l.ambient.y, l.ambient.z);
    glUniform3f(fogColor, l.fogColor.x, l.fogColor.y, l.fogColor.z);
    glUniform2f(fog, l.fog.x, l.fog.y);
    glUniformMatrix4fv(shadow, 1, GL_FALSE, &l.shadow[0][0]);
    glUniform1f(normalOffset, l.normalOffset);
    // The sampler takes a texture unit, not a texture name; the caller binds the map to unit 1.
    glUniform1i(shadowMap, 1);
    glUniform3f(shadowWindow, l.shadowWindow.x, l.shadowWindow.y, l.shadowWindow.z);
}

} // namespace app
