/*
 * Makes the plain meshes and materials that simple props are built from, and joins a horse and its
 * jockey into one model. The mesh and material functions each keep their own map, filled on the
 * first request for a key, and hand the same object to later callers, so a change made through one
 * pointer shows wherever it is used. part() looks its mesh up by name but takes its material from
 * the caller. mountModel() splits one look into a horse's and a rider's and leaves the building to
 * the creature functions.
 */
#include "game/content/models.h"

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

using namespace engine;

namespace content {

namespace {
// Three decimals a channel: 0.5001 and 0.5004 both print as 0.500, so such colours share whichever
// material was made first.
std::string key(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return buf;
}
} // namespace

std::shared_ptr<Mesh> mesh(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // A new name inserts a null pointer and m refers to that slot, so the assignments below fill
    // the cache itself.
    auto& m = cache[name];
    if (m) return m;
    if (name == "box")
        m = std::make_shared<Mesh>(Mesh::box());
    else if (name == "sphere")
        m = std::make_shared<Mesh>(Mesh::sphere(0.5f, 16, 10));
    else if (name == "capsule")
        m = std::make_shared<Mesh>(Mesh::capsule(0.5f, 2.0f, 12, 6));
    else if (name == "cylinder")
        m = std::make_shared<Mesh>(Mesh::cylinder(0.5f, 1.0f, 14));
    else if (name == "coin")
        m = std::make_shared<Mesh>(Mesh::cylinder(0.5f, 0.12f, 20));
    else if (name == "plane")
        m = std::make_shared<Mesh>(Mesh::plane(Vec2(1.0f), 1));
    else if (name == "cone") {
        // A tree crown: a tapering stack of discs reads well from a rider's height.
        Mesh crown;
        for (int i = 0; i < 3; ++i) {
            const float s = 1.0f - static_cast<float>(i) * 0.3f;
            // Scaled first, then lifted, so the lift isn't shrunk. Radii go 0.5, 0.35, 0.2 at
            // lifts of 0, 0.35 and 0.7; each disc is 0.45 tall, so neighbours overlap by 0.1 and
            // leave no gap.
            Mat4 t = glm::translate(Mat4(1.0f), Vec3(0.0f, static_cast<float>(i) * 0.35f, 0.0f)) *
                     glm::scale(Mat4(1.0f), Vec3(s, 0.45f, s));
            crown.merge(Mesh::cylinder(0.5f, 1.0f, 10), t);
        }
        m = std::make_shared<Mesh>(std::move(crown));
    } else
        m = std::make_shared<Mesh>(Mesh::box());
    // An unknown name gets a box of its own, cached under that name and not shared with "box".
    m->setName(name);
    return m;
}

std::shared_ptr<Material> material(const std::string& name, Color colour,
                                   const std::string& texture) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto& m = cache[name + "|" + key(colour) + "|" + texture];
    if (m) return m;
    m = std::make_shared<Material>("standard", name);
    m->setColor(colour);
    return m;
}

std::shared_ptr<Material> ground(const std::string& name, float tiling) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    // Tiling is part of the key because the texture scale is set on the material itself.
    auto& m = cache[name + std::to_string(tiling)];
    if (m) return m;
    Color a, b;
    if (name == "grass")
        a = {0.52f, 0.62f, 0.25f, 1}, b = {0.64f, 0.66f, 0.30f, 1};
    else if (name == "earth")
        a = {0.62f, 0.45f, 0.28f, 1}, b = {0.70f, 0.53f, 0.34f, 1};
    else if (name == "sand")
        a = {0.86f, 0.74f, 0.50f, 1}, b = {0.80f, 0.68f, 0.45f, 1};
    else
        a = {0.20f, 0.45f, 0.18f, 1}, b = {0.14f, 0.36f, 0.12f, 1};
    m = std::make_shared<Material>("standard", name);
    m->setMainTexture(Texture::noise(name, 128, 128, a, b, 7u, 8));
    m->setTextureScale(Material::kMainTexture, Vec2(tiling));
    m->setColor(Color::white());
    return m;
}

GameObject& part(GameObject& parent, const std::string& name, const std::string& meshName,
                 const std::shared_ptr<Material>& mat, const Vec3& position, const Vec3& scale,
                 const Vec3& eulerDegrees) {
    GameObject& g = createObject(name, &parent.transform());
    g.transform().setLocalPosition(position);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles(eulerDegrees);
    g.addComponent<MeshFilter>(mesh(meshName));
    g.addComponent<MeshRenderer>(mat);
    return g;
}

GameObject& mountModel(GameObject& parent, const MountLook& look) {
    HorseLook h;
    h.coat = look.coat;
    h.mane = look.mane;
    h.legs = look.legs.a < 0.0f ? look.coat : look.legs;
    h.frontSocks = look.frontSocks;
    h.hindSocks = look.hindSocks;
    h.blaze = look.blaze;
    h.build = look.build;
    GameObject& model = horseModel(parent, h);
    model.transform().setLocalScale(Vec3(look.size));
    RiderLook r;
    r.silks = look.silks;
    r.silks2 = look.silks2;
    r.pattern = look.silksPattern;
    r.texture = look.silksTexture;
    r.cap = look.cap;
    // Parented to the horse's model, so the jockey takes on look.size with it.
    GameObject& rider = riderModel(model, r, RiderPose::Riding);
    seatRider(model, rider);
    return model;
}

} // namespace content
