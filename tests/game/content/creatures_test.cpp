/*
 * Checks the generated creature meshes. The first test walks a table of horses, animals and riders
 * and holds each asset to the same rules: one closed surface, valid skinning, and two lighter
 * levels for distance. The second builds a plain ball from a hand-written shape definition, to see
 * which painted spots reach the surface. Both read the finished mesh, its per-vertex tints
 * included, and not the steps that made it.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/content/creature_mesh.h"
#include "game/content/creatures.h"

using namespace engine;
using namespace content;

namespace {

// The getter is a plain function pointer, so an asset is asked for only when the loop reaches its
// row.
struct Named {
    const char* name;
    const CreatureAsset& (*get)();
};

// The lambdas capture nothing, which lets them convert to function pointers. Their return type is
// spelled out because a deduced one would drop the reference and no longer match the pointer's
// type.
const Named kCreatures[] = {
    {"racer", []() -> const CreatureAsset& { return horseAsset(HorseBuild::Racer); }},
    {"stocky", []() -> const CreatureAsset& { return horseAsset(HorseBuild::Stocky); }},
    {"pony", []() -> const CreatureAsset& { return horseAsset(HorseBuild::Pony); }},
    {"heavy", []() -> const CreatureAsset& { return horseAsset(HorseBuild::Heavy); }},
    {"slender", []() -> const CreatureAsset& { return horseAsset(HorseBuild::Slender); }},
    {"deer", []() -> const CreatureAsset& { return animalAsset(Animal::Deer); }},
    {"dog", []() -> const CreatureAsset& { return animalAsset(Animal::Dog); }},
    {"rabbit", []() -> const CreatureAsset& { return animalAsset(Animal::Rabbit); }},
    {"sheep", []() -> const CreatureAsset& { return animalAsset(Animal::Sheep); }},
    {"zebra", []() -> const CreatureAsset& { return animalAsset(Animal::Zebra); }},
    {"antelope", []() -> const CreatureAsset& { return animalAsset(Animal::Antelope); }},
    {"boar", []() -> const CreatureAsset& { return animalAsset(Animal::Boar); }},
    {"enemy boar", []() -> const CreatureAsset& { return animalAsset(Animal::EnemyBoar); }},
    {"wasp", []() -> const CreatureAsset& { return animalAsset(Animal::Wasp); }},
    {"rider riding", []() -> const CreatureAsset& { return riderAsset(RiderPose::Riding); }},
    {"rider standing", []() -> const CreatureAsset& { return riderAsset(RiderPose::Standing); }},
};

} // namespace

TEST(Creatures, EachIsOneClosedSkinnedSurfaceWithCoarserLevels) {
    for (const Named& c : kCreatures) {
        const CreatureAsset& a = c.get();
        SCOPED_TRACE(c.name);
        // An assertion rather than an expectation, since the next line dereferences the mesh. A
        // failure here ends the whole test, so the creatures further down the table go unchecked.
        ASSERT_TRUE(a.surface.mesh);
        const Mesh& m = *a.surface.mesh;
        EXPECT_EQ(a.surface.components, 1);
        EXPECT_EQ(a.surface.openEdges, 0);
        // Counts the pieces again on the finished mesh, so the figure stored with the asset is not
        // taken on its word.
        EXPECT_EQ(checkSurface(m).components, 1);
        EXPECT_GT(m.triangleCount(), 1500u);
        EXPECT_EQ(m.skin().size(), m.vertexCount());
        EXPECT_EQ(m.tints().size(), m.vertexCount());
        // Each vertex has four bone slots. A slot with weight must name an existing bone; for an
        // unused slot the index is replaced by 0, so whatever is left in it does not matter.
        for (const SkinWeights& w : m.skin())
            for (int k = 0; k < 4; ++k)
                ASSERT_LT(w.weights[k] > 0.0f ? w.bones[std::size_t(k)] : 0,
                          a.skeleton->boneCount());
        // Coarser levels keep to one piece and get much lighter.
        ASSERT_EQ(a.surface.lods.size(), 2u);
        EXPECT_GT(a.surface.lods[0].fromDistance, 0.0f);
        EXPECT_GE(a.surface.lods[1].fromDistance, a.surface.lods[0].fromDistance);
        for (const auto& lod : a.surface.lods) {
            EXPECT_EQ(checkSurface(*lod.mesh).components, 1);
            // The halving is in whole numbers: a mesh of 1501 triangles gives 750, so a level may
            // have at most 749.
            EXPECT_LT(lod.mesh->triangleCount(), m.triangleCount() / 2);
            EXPECT_TRUE(lod.mesh->skinned());
        }
        // A horse's saddle is seen as far as the horse, so it thins out with it.
        if (a.tack) {
            ASSERT_EQ(a.tackLods.size(), a.surface.lods.size());
            for (std::size_t l = 0; l < a.tackLods.size(); ++l) {
                EXPECT_LT(a.tackLods[l].mesh->triangleCount(), a.tack->triangleCount() / 2);
                // Equal distances make the saddle and the horse change level together.
                EXPECT_EQ(a.tackLods[l].fromDistance, a.surface.lods[l].fromDistance);
            }
        }
        std::printf("%-15s %6zu triangles %5zu / %4zu at distance, %3d bones, %5.1f ms\n", c.name,
                    m.triangleCount(), a.surface.lods[0].mesh->triangleCount(),
                    a.surface.lods[1].mesh->triangleCount(), int(a.skeleton->boneCount()),
                    a.surface.milliseconds);
    }
}

TEST(CreatureSurface, ASpotMovedOntoTheSurfaceShowsWhereOneLeftInsideDoesNot) {
    // An eye painted from inside a head broader than it was placed for: the
    // spot carried out to the surface shows, on that side only; the same
    // spot left where it was placed paints nothing.
    ShapeDef def;
    // The ball has radius 0.3 and the spots sit 0.1 from its centre with radius 0.05, so as placed
    // they reach no further than 0.15 and touch no surface vertex.
    def.name = "ball";
    def.cell = 0.02f;
    def.flatSoles = false;
    def.skeleton.addBone("Root", -1, {0.0f, 0.0f, 0.0f});
    ShapePart ball;
    ball.kind = ShapePart::Kind::Ellipsoid;
    ball.radii = Vec3(0.3f);
    def.parts.push_back(ball);
    constexpr int kShown = 2, kBuried = 3;
    // The last value is the direction in which the spot is carried out, here along +x, to about x
    // = 0.3. The second spot has none and stays buried.
    def.paints.push_back({0, {0.1f, 0.0f, 0.0f}, Vec3(0.05f), kShown, {1.0f, 0.0f, 0.0f}});
    def.paints.push_back({0, {-0.1f, 0.0f, 0.0f}, Vec3(0.05f), kBuried});
    const CreatureMesh built = buildCreature(def);
    ASSERT_TRUE(built.mesh);
    const Mesh& m = *built.mesh;
    int shown = 0, buried = 0;
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        if (m.tints()[v] == kShown) {
            ++shown;
            // A spot of radius 0.05 around x = 0.3 colours only vertices close to that end, so
            // 0.25 leaves some slack and still rules out the other side.
            EXPECT_GT(m.positions()[v].x, 0.25f);
        }
        // The comparison adds 1 for a match and 0 otherwise.
        buried += m.tints()[v] == kBuried;
    }
    EXPECT_GT(shown, 3);
    EXPECT_EQ(buried, 0);
}
