// The layered material animator: grouping, combining, index clamping, and
// the one-shot texture-coordinate shift.
#include "effects_fixture.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/material_motion.h"
#include "game/effects/shift_uv.h"

using namespace engine;
using MaterialMotion::LayerRef;
using MaterialMotion::MotionLayer;
using MaterialMotion::MotionPropertyType;
using MaterialMotion::TextureMotionType;

namespace {

using Animator = MaterialMotion::MaterialMotion;

// The pointers borrow from the engine, which owns the object and its components, and stay null
// until make() has run. The materials are held by shared pointer here as well, so a test can read
// what the animator wrote through the renderer.
struct MaterialMotionTest : effects_test::EffectsTest {
    std::vector<std::shared_ptr<Material>> materials;
    GameObject* object = nullptr;
    MeshRenderer* renderer = nullptr;
    Animator* motion = nullptr;

    // An object with `count` shared materials and an animator without layers.
    Animator& make(int count) {
        // Materials are appended, not replaced, so a test that calls make() more than once has to
        // clear the vector first.
        for (int i = 0; i < count; ++i)
            materials.push_back(std::make_shared<Material>());
        object = &createObject("Water");
        renderer = &object->addComponent<MeshRenderer>(materials);
        motion = &object->addComponent<Animator>();
        return *motion;
    }
};

// Both curves are constant, so the layer gives x and y at whatever time a frame falls and the
// expected sums need no clock.
LayerRef layer(MotionPropertyType kind, const std::string& property, float x, float y = 0.0f,
               TextureMotionType texture = TextureMotionType::scroll, int material = 0) {
    auto l = std::make_shared<MotionLayer>();
    l->mMaterialID = material;
    l->mShaderProperty = property;
    l->mMotionProperty = kind;
    l->mAnimCurveX = AnimationCurve::constant(0.0f, 1.0f, x);
    l->mAnimCurveY = AnimationCurve::constant(0.0f, 1.0f, y);
    l->mTextureMotionType = texture;
    return l;
}

// The two keys carry the same colour, which makes the gradient flat and the result independent of
// time. The motion kind is left at the layer's default, which has to be Color for this helper to
// work.
LayerRef colour(const Color& c, const std::string& property = "color") {
    auto l = std::make_shared<MotionLayer>();
    l->mShaderProperty = property;
    l->mGradient = Gradient({{c, 0.0f}, {c, 1.0f}}, {{c.a, 0.0f}, {c.a, 1.0f}});
    return l;
}

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
}

TEST_F(MaterialMotionTest, LayersOfOneGroupCombineByTheirKind) {
    using K = MotionPropertyType;
    Animator& m = make(1);
    // The list is assigned directly and UpdateMapping() is not called, so the groups have to be
    // formed by the frames that follow.
    m.mLayers = {
        layer(K::TexEnv, "mainTexture", 0.6f, -0.1f), // x sums to 1.3, y to -0.25
        layer(K::TexEnv, "mainTexture", 0.7f, -0.15f),
        layer(K::TexEnv, "detail", 2.5f, 1.0f, TextureMotionType::scale),
        layer(K::Float, "emission", 2.0f),
        layer(K::Float, "emission", 3.0f),
        layer(K::Range, "cutoff", 0.25f),
        colour(Color::red()),
        colour(Color::blue()),
        layer(K::Vector, "wind", 9.0f),
    };
    frames(2);
    const Material& mat = *materials[0];
    // The sum is wrapped, not each layer: 0.6 + 0.7 = 1.3 leaves 0.3, while wrapping the layers
    // alone would keep 1.3. The negative sum stays -0.25 and is not lifted to 0.75.
    expectNear(mat.textureOffset("mainTexture"), {0.3f, -0.25f}); // wrapped, sign kept
    expectNear(mat.textureScale("detail"), {2.5f, 1.0f});         // a scale is never wrapped
    // Float layers add up, 2 + 3 = 5, and a Range layer alone in its group passes its value
    // through.
    EXPECT_FLOAT_EQ(mat.getFloat("emission"), 5.0f);
    EXPECT_FLOAT_EQ(mat.getFloat("cutoff"), 0.25f);
    // Two colours come out as their mean, not their sum: red gives (1 + 0) / 2 = 0.5 and alpha (1
    // + 1) / 2 stays 1.
    const Color c = mat.color("color");
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FALSE(mat.hasFloat("wind")) << "a vector group is not animated";
    EXPECT_FALSE(mat.hasColor("wind"));
}

TEST_F(MaterialMotionTest, GroupsFormByMaterialKindPropertyAndTextureType) {
    using K = MotionPropertyType;
    Animator& m = make(2);
    const LayerRef a = layer(K::TexEnv, "mainTexture", 0.1f);
    const LayerRef b = layer(K::TexEnv, "mainTexture", 0.2f);
    const LayerRef c = layer(K::TexEnv, "mainTexture", 0.3f);
    const LayerRef flip = layer(K::TexEnv, "mainTexture", 0.45f, 0.0f, TextureMotionType::flipbook);
    const LayerRef other =
        layer(K::TexEnv, "mainTexture", 0.1f, 0.0f, TextureMotionType::scroll, 1);
    const LayerRef caseDiffers = layer(K::TexEnv, "MainTexture", 0.1f);
    // The three matching scroll layers sit at positions 0, 2 and 4 with others between them, so
    // grouping cannot depend on neighbours. Groups are ordered by their first member, here
    // positions 0, 1, 3 and 5.
    m.mLayers = {a, flip, b, other, c, caseDiffers};
    m.UpdateMapping();
    const auto& groups = m.mapping();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], (std::vector<LayerRef>{a, b, c})); // the first layer leads its group
    EXPECT_EQ(groups[1], (std::vector<LayerRef>{flip}));
    EXPECT_EQ(groups[2], (std::vector<LayerRef>{other}));
    EXPECT_EQ(groups[3], (std::vector<LayerRef>{caseDiffers}));

    // The scroll group and the flipbook group both set the one offset; the
    // later group's value is the one that stays.
    frames(1);
    // The scroll group sums to 0.1 + 0.2 + 0.3 = 0.6, then the flipbook group overwrites it with
    // 0.45. The layer whose property name differs in case does not touch this offset.
    expectNear(materials[0]->textureOffset("mainTexture"), {0.45f, 0.0f});
    expectNear(materials[1]->textureOffset("mainTexture"), {0.1f, 0.0f});
}

TEST_F(MaterialMotionTest, MaterialIndicesAreClampedInEveryLayerOfTheirGroup) {
    using K = MotionPropertyType;
    // With two materials the valid indices are 0 and 1, so 5 and 2 come down to 1 and -3 goes up
    // to 0.
    struct Case {
        int id;
        int want;
    } cases[] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}, {2, 1}};
    for (const Case& k : cases) {
        // Without this the second case would give the renderer four materials, and both the count
        // and the clamped index would be measured against the wrong size.
        materials.clear();
        Animator& m = make(2);
        const LayerRef first = layer(K::Float, "f", 1.0f, 0.0f, TextureMotionType::scroll, k.id);
        const LayerRef second = layer(K::Float, "f", 2.0f, 0.0f, TextureMotionType::scroll, k.id);
        m.mLayers = {first, second};
        frames(1);
        // The clamped index is written back into the layers themselves, including those that do
        // not lead the group.
        EXPECT_EQ(first->mMaterialID, k.want) << "id " << k.id;
        EXPECT_EQ(second->mMaterialID, k.want) << "id " << k.id;
        EXPECT_EQ(m.materialCount(), 2);
        // Both layers reach the same material after clamping, so their values add: 1 + 2 = 3.
        EXPECT_FLOAT_EQ(materials[static_cast<std::size_t>(k.want)]->getFloat("f"), 3.0f);
        // The next make() overwrites the fixture's pointers, so this object is removed while it
        // can still be reached.
        destroyImmediate(*object);
    }
}

TEST_F(MaterialMotionTest, WithoutMaterialsNothingIsAnimatedUntilSomeArrive) {
    Animator& m = make(0);
    m.mLayers = {layer(MotionPropertyType::Float, "f", 4.0f, 0.0f, TextureMotionType::scroll, 3)};
    frames(3);
    EXPECT_EQ(m.materialCount(), 0);
    EXPECT_EQ(m.mLayers[0]->mMaterialID, 3) << "no validation can succeed without materials";

    // The renderer gains materials: the count differs, so the indices are
    // validated again and the animation starts.
    auto mat = std::make_shared<Material>();
    // The null slot counts as a material: two slots bring index 3 down to 1, the last slot, rather
    // than to 0.
    renderer->setSharedMaterials({nullptr, mat});
    frames(1);
    EXPECT_EQ(m.materialCount(), 2);
    EXPECT_EQ(m.mLayers[0]->mMaterialID, 1);
    EXPECT_FLOAT_EQ(mat->getFloat("f"), 4.0f);

    // An empty slot is skipped, not a failure.
    m.mLayers[0]->mMaterialID = 0;
    frames(1);
    // The 4 was written in the earlier frame and stays, since pointing the layer at another slot
    // does not undo what it set.
    EXPECT_FLOAT_EQ(mat->getFloat("f"), 4.0f);
}

// No frame runs in this test, so the groups and counts checked here come from the calls themselves
// and not from the animator's per-frame work.
TEST_F(MaterialMotionTest, AddAndRemoveKeepTheGroupsCurrent) {
    Animator& m = make(1);
    m.AddLayer();
    ASSERT_EQ(m.mLayers.size(), 1u);
    const MotionLayer& fresh = *m.mLayers[0];
    EXPECT_EQ(fresh.mMaterialID, 0);
    EXPECT_EQ(fresh.mMotionProperty, MotionPropertyType::Color);
    EXPECT_EQ(fresh.mTextureMotionType, TextureMotionType::scroll);
    EXPECT_FLOAT_EQ(fresh.mSpeed, 1.0f);
    // The default curve returns its input between 0 and 1 and repeats outside that range, so a
    // default layer yields the fractional part of speed times time. A negative input wraps
    // upwards: -0.25 gives 0.75.
    EXPECT_FLOAT_EQ(fresh.mAnimCurveX.evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(fresh.mAnimCurveX.evaluate(1.75f), 0.75f) << "loops after its last key";
    EXPECT_FLOAT_EQ(fresh.mAnimCurveY.evaluate(-0.25f), 0.75f) << "and before its first";
    m.AddLayer();
    m.AddLayer();
    EXPECT_EQ(m.mapping().size(), 1u) << "three default layers are one group";
    ASSERT_EQ(m.mapping()[0].size(), 3u);

    // The copy holds the same shared pointers, so the comparisons below are by identity, and a
    // removed layer stays alive to be added again.
    const std::vector<LayerRef> before = m.mLayers;
    // The list has three layers, so -1 and 3 are the nearest indices outside it on either side.
    for (int index : {-1, 3, 100}) {
        m.RemoveLayer(index);
        EXPECT_EQ(m.mLayers, before) << "index " << index;
    }
    // This layer has the same default settings as those in the list but is another object, so
    // removal must match by pointer, not by content.
    m.RemoveLayer(std::make_shared<MotionLayer>()); // not in the list
    EXPECT_EQ(m.mLayers, before);

    m.mLayers.push_back(before[0]); // the same layer twice: the first goes
    m.RemoveLayer(before[0]);
    EXPECT_EQ(m.mLayers, (std::vector<LayerRef>{before[1], before[2], before[0]}));
    // The literal 0 is an index here. The front of the list is now before[1], so that layer goes
    // and the groups follow without an explicit rebuild.
    m.RemoveLayer(0);
    EXPECT_EQ(m.mLayers, (std::vector<LayerRef>{before[2], before[0]}));
    ASSERT_EQ(m.mapping().size(), 1u);
    EXPECT_EQ(m.mapping()[0], (std::vector<LayerRef>{before[2], before[0]}));

    // An edited layer regroups only when the mapping is rebuilt.
    before[2]->mShaderProperty = "tint";
    EXPECT_EQ(m.mapping().size(), 1u);
    m.UpdateMapping();
    EXPECT_EQ(m.mapping().size(), 2u);

    m.Reset();
    EXPECT_EQ(m.mLayers.size(), 1u);
    EXPECT_EQ(m.mapping().size(), 1u);
    EXPECT_EQ(m.materialCount(), 1);
}

TEST(MotionLayerEvaluation, ColourUsesTheCStyleRemainderOfSpeedTimesTime) {
    MotionLayer l;
    // Black to white keeps the three channels equal, so the red one read below stands for the
    // grey. No alpha keys are given because alpha is not checked.
    l.mGradient = Gradient({{Color::black(), 0.0f}, {Color::white(), 1.0f}}, {});
    // The product is reduced by a remainder that keeps its sign: 2 x 0.625 = 1.25 leaves 0.25. A
    // wrap that rounds down would turn the last three rows into 0.75, 0.25 and 0.5 instead of 0.
    struct Case {
        float speed, time, grey;
    } cases[] = {
        {1.0f, 0.25f, 0.25f}, {1.0f, 1.25f, 0.25f}, {2.0f, 0.625f, 0.25f},
        {-1.0f, 0.25f, 0.0f}, // -0.25 stays negative: the gradient clamps it to its start
        {-1.0f, 1.75f, 0.0f}, // -1.75 leaves -0.75, not 0.25
        {0.5f, -3.0f, 0.0f},  // -1.5 leaves -0.5
    };
    for (const Case& c : cases) {
        l.mSpeed = c.speed;
        EXPECT_NEAR(l.EvaluateColor(c.time).r, c.grey, 1e-5f) << c.speed << " x " << c.time;
    }
    l.mSpeed = 2.0f;
    // These curves run to 10, well past 1, to show that only the colour path takes the remainder:
    // 2 x 1.5 is evaluated at 3, where a remainder would give 0.
    l.mAnimCurveX = AnimationCurve::linear(0.0f, 0.0f, 10.0f, 10.0f);
    l.mAnimCurveY = AnimationCurve::linear(0.0f, 0.0f, 10.0f, -10.0f);
    EXPECT_FLOAT_EQ(l.EvaluateFloat(1.5f), 3.0f);
    expectNear(l.EvaluateVector2(1.5f), {3.0f, -3.0f});
}

TEST_F(MaterialMotionTest, ASecondAnimatorOnAnObjectWarnsAndRemovesItself) {
    Animator& first = make(1);
    Animator& second = object->addComponent<Animator>();
    // Each animator writes its own property, so the material shows which of them ran. One is
    // removed during the frames, so the checks afterwards go through the log, the object and the
    // material, not through these references.
    first.mLayers = {layer(MotionPropertyType::Float, "a", 1.0f)};
    second.mLayers = {layer(MotionPropertyType::Float, "b", 2.0f)};
    frames(2);
    EXPECT_EQ(Log::count("MaterialMotion script already added to hostnode: Water"), 1u);
    EXPECT_EQ(object->getComponents<Animator>().size(), 1u);
    // The first to reach its first frame went; the other runs alone.
    EXPECT_FALSE(materials[0]->hasFloat("a"));
    EXPECT_FLOAT_EQ(materials[0]->getFloat("b"), 2.0f);
}

TEST_F(MaterialMotionTest, ValuesFollowTheGameTimeAndFreezeWithIt) {
    Animator& m = make(1);
    auto l = std::make_shared<MotionLayer>();
    l->mShaderProperty = "mainTexture";
    l->mMotionProperty = MotionPropertyType::TexEnv;
    l->mSpeed = 0.5f;
    m.mLayers = {l};
    frames(30, 0.05); // 1.5 s of game time
    const Vec2 at = materials[0]->textureOffset("mainTexture");
    // At half speed 1.5 s gives 0.75. The expectation is taken from the clock itself, so it holds
    // wherever that clock started.
    EXPECT_NEAR(at.x, std::fmod(0.5f * Time::time(), 1.0f), 1e-4f);
    Time::setTimeScale(0.0f);
    frames(10, 0.05);
    expectNear(materials[0]->textureOffset("mainTexture"), at);
    // The scale is set through a static call and the fixture does not set it back itself, so it is
    // restored here for later tests.
    Time::setTimeScale(1.0f);
}

TEST_F(MaterialMotionTest, ShiftUVMovesTheObjectsOwnCoordinatesOnceWhenCreated) {
    auto shared = std::make_shared<Mesh>(Mesh::box());
    const std::vector<Vec2> original = shared->uvs();
    // The last row asks for random shifts and also sets offsets of 9. A result between 0 and 1
    // therefore shows that the fixed offsets were not used.
    struct Case {
        bool randomU, randomV;
        float u, v;
    } cases[] = {{false, false, 0.5f, 0.0f}, {false, false, -0.25f, 2.0f}, {true, true, 9.f, 9.f}};
    for (const Case& k : cases) {
        GameObject& rock = createObject("Rock");
        rock.setActive(false); // configured before it wakes, as a scene sets it up
        rock.addComponent<MeshFilter>(shared);
        auto& shift = rock.addComponent<MaterialMontion::ShiftUV>();
        shift.random_U = k.randomU;
        shift.random_V = k.randomV;
        shift.U_Offset = k.u;
        shift.V_Offset = k.v;
        rock.setActive(true);
        // Three frames, so a shift repeated each frame would show: 0.5 would have grown to 1.5.
        frames(3);
        const auto& mesh = rock.getComponent<MeshFilter>()->sharedMesh();
        ASSERT_NE(mesh, shared) << "the object's own copy is shifted";
        // The first vertex gives the shift and the loop holds the others to it, so a random shift
        // must also be one value for the whole mesh, not one per vertex.
        const Vec2 d = mesh->uvs()[0] - original[0];
        for (std::size_t i = 0; i < original.size(); ++i)
            expectNear(mesh->uvs()[i] - original[i], d);
        if (k.randomU || k.randomV) {
            EXPECT_GE(d.x, 0.0f);
            EXPECT_LE(d.x, 1.0f);
            EXPECT_GE(d.y, 0.0f);
            EXPECT_LE(d.y, 1.0f);
        } else {
            expectNear(d, {k.u, k.v});
        }
    }
    EXPECT_EQ(shared->uvs(), original) << "the shared mesh is left alone";
}

} // namespace
