#include "game/effects/shift_uv.h"

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace MaterialMontion {

void ShiftUV::awake() {
    // Looks only: drawn from the effects stream, so the race's own numbers never
    // move. u is drawn before v.
    const float u = random_U ? Random::effects().range(0.0f, 1.0f) : U_Offset;
    const float v = random_V ? Random::effects().range(0.0f, 1.0f) : V_Offset;
    MeshFilter* filter = getComponent<MeshFilter>();
    if (!filter) return;
    const std::shared_ptr<Mesh>& mesh = filter->mesh(); // this object's own copy
    if (!mesh) return;
    std::vector<Vec2> uvs = mesh->uvs();
    if (uvs.empty()) return; // nothing to shift
    for (Vec2& uv : uvs)
        uv += Vec2(u, v);
    mesh->setUvs(std::move(uvs));
}

} // namespace MaterialMontion
