// The material animator's per-frame cost: N layers over four materials,
// mixing every kind (colours, floats, scrolling and scaling textures), as a
// busy scene object would carry them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/material_motion.h"
#include "tools/bench/bench_support.h"

using namespace engine;
using namespace MaterialMotion;

namespace {

// Builds one object with a mesh renderer over four materials and a material animator with as many
// layers as the benchmark's argument asks for, then times the animator's update alone. The layers
// go through materials and shader properties in a fixed pattern, so every run of a given size
// measures the same mix. One whole frame has to run before the timed loop, which then leaves the
// rest of the engine's frame out of the figure.
void BM_MaterialMotion(benchmark::State& state) {
    Engine engine;
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(std::make_shared<Material>());
    GameObject& g = createObject("Animated");
    g.addComponent<MeshRenderer>(materials);
    auto& motion = g.addComponent<MaterialMotion::MaterialMotion>();
    const int n = static_cast<int>(state.range(0));
    const char* properties[] = {"color", "mainTexture", "emission", "detail", "tint"};
    for (int i = 0; i < n; ++i) {
        auto l = std::make_shared<MotionLayer>();
        l->mMaterialID = i % 4;
        // Four layers in a row take the same property on four different materials before the next
        // property comes up, so the pattern repeats after 20 layers: layer 9 drives "emission" on
        // material 1, and so does layer 29.
        l->mShaderProperty = properties[(i / 4) % 5];
        switch ((i / 4) % 5) {
        case 0:
        case 4:
            l->mMotionProperty = MotionPropertyType::Color;
            l->mGradient =
                Gradient({{Color::red(), 0.0f}, {Color::blue(), 0.5f}, {Color::red(), 1.0f}},
                         {{1.0f, 0.0f}, {0.5f, 1.0f}});
            break;
        case 2:
            l->mMotionProperty = MotionPropertyType::Float;
            break;
        // Takes cases 1 and 3, the two texture properties. Of layers 4 to 7, only 6 divides by 3
        // and scales; the others scroll.
        default:
            l->mMotionProperty = MotionPropertyType::TexEnv;
            l->mTextureMotionType =
                i % 3 == 0 ? TextureMotionType::scale : TextureMotionType::scroll;
            break;
        }
        l->mAnimCurveX = AnimationCurve{{0.0f, 0.0f}, {0.4f, 1.0f}, {1.0f, 0.0f}};
        // Looping keeps the curve moving once time passes its last key. It starts and ends at 0,
        // so the wrap makes no jump.
        l->mAnimCurveX.postWrapMode = CurveWrap::Loop;
        // Seven speeds from 0.1 to 0.4, so that layers sharing a property do not all move in step.
        l->mSpeed = 0.1f + static_cast<float>(i % 7) * 0.05f;
        motion.mLayers.push_back(std::move(l));
    }
    engine.runFrame(1.0 / 60.0); // groups and indices before the first frame
    for (auto _ : state) {
        motion.update();
        // Makes the compiler treat the update's writes to memory as seen, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.counters["groups"] = static_cast<double>(motion.mapping().size());
    // Set after the loop because it needs the final iteration count. With 100 layers, 1000
    // iterations in 2 ms come to 2 ms / 100000, or 20 ns a layer.
    state.counters["ns_per_layer"] = bench::perUnit(state, n);
}
BENCHMARK(BM_MaterialMotion)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
