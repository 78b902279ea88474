#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"

using namespace engine;

namespace {

template <class T> std::vector<T*> live() {
    std::vector<T*> out;
    T::forEachLive([&](T* c) { out.push_back(c); });
    std::sort(out.begin(), out.end());
    return out;
}

template <class T> std::vector<T*> sorted(std::vector<T*> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// The renderer walks these lists instead of searching the scene: one that
// forgot a destroyed renderer, or lost a live one when another left from
// the middle, would draw freed memory or drop a mesh.
TEST(LiveLists, HoldEveryLiveRendererOnceAndForgetDestroyedOnes) {
    Engine engine;
    std::vector<MeshRenderer*> rigid;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 5; ++i) {
        GameObject& go = createObject("Piece");
        objects.push_back(&go);
        rigid.push_back(&go.addComponent<MeshRenderer>());
    }
    GameObject& horse = createObject("Horse");
    auto& skinned = horse.addComponent<SkinnedMeshRenderer>();
    auto& dust = horse.addComponent<ParticleSystem>();

    EXPECT_EQ(live<SkinnedMeshRenderer>(), std::vector<SkinnedMeshRenderer*>{&skinned});
    EXPECT_EQ(live<ParticleSystem>(), std::vector<ParticleSystem*>{&dust});
    // A skinned renderer is a renderer too.
    std::vector<MeshRenderer*> all = rigid;
    all.push_back(&skinned);
    EXPECT_EQ(live<MeshRenderer>(), sorted(all));

    // From the middle, then the first: the rest stay listed.
    engine.destroyImmediate(*objects[2]);
    engine.destroyImmediate(*objects[0]);
    EXPECT_EQ(live<MeshRenderer>(), sorted<MeshRenderer>({rigid[1], rigid[3], rigid[4], &skinned}));

    engine.destroyImmediate(horse);
    EXPECT_TRUE(live<SkinnedMeshRenderer>().empty());
    EXPECT_TRUE(live<ParticleSystem>().empty());
    EXPECT_EQ(live<MeshRenderer>(), sorted<MeshRenderer>({rigid[1], rigid[3], rigid[4]}));
}
