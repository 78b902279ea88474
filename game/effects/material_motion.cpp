/*
 * Turns a list of layers into values written to the renderer's materials. UpdateMapping() gathers
 * layers with the same target into groups, ValidateMaterialIndices() brings the groups' material
 * indices into range, and update() evaluates each group at the game time and writes one combined
 * value for it. The first layer of a group speaks for all when the target is chosen. Groups are
 * not rebuilt every frame, so code that edits mLayers or a layer's target directly must call
 * UpdateMapping() afterwards.
 */
#include "game/effects/material_motion.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace MaterialMotion {

float wrapUnit(float v) {
    return std::fmod(v, 1.0f);
}

AnimationCurve MotionLayer::defaultCurve() {
    // Looping lets time run on past the last key: at speed 2 and time 0.75 the curve is read at
    // 1.5, which gives 0.5.
    AnimationCurve c = AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    c.preWrapMode = CurveWrap::Loop;
    c.postWrapMode = CurveWrap::Loop;
    return c;
}

float MotionLayer::EvaluateFloat(float pTime) const {
    return mAnimCurveX.evaluate(mSpeed * pTime);
}

Vec2 MotionLayer::EvaluateVector2(float pTime) const {
    const float t = mSpeed * pTime;
    return {mAnimCurveX.evaluate(t), mAnimCurveY.evaluate(t)};
}

Color MotionLayer::EvaluateColor(float pTime) const {
    return mGradient.evaluate(wrapUnit(mSpeed * pTime));
}

// The texture type counts for colours and floats too: two colour layers differing only there form
// separate groups, and the one written later shows.
bool MotionLayer::matches(const MotionLayer& other) const {
    return mMaterialID == other.mMaterialID && mMotionProperty == other.mMotionProperty &&
           mShaderProperty == other.mShaderProperty &&
           mTextureMotionType == other.mTextureMotionType;
}

void MaterialMotion::AddLayer() {
    mLayers.push_back(std::make_shared<MotionLayer>());
    UpdateMapping();
}

void MaterialMotion::RemoveLayer(const LayerRef& pLayer) {
    for (auto it = mLayers.begin(); it != mLayers.end(); ++it)
        if (*it == pLayer) {
            mLayers.erase(it);
            UpdateMapping();
            // Leaves at once, since the erase has invalidated the iterator; only the first
            // matching entry goes.
            return;
        }
}

void MaterialMotion::RemoveLayer(int pIndex) {
    if (pIndex < 0 || pIndex >= static_cast<int>(mLayers.size())) return;
    mLayers.erase(mLayers.begin() + pIndex);
    UpdateMapping();
}

void MaterialMotion::UpdateMapping() {
    mMapping.clear();
    // Tells whether a layer already sits in a group, so that it does not start another. With A and
    // C matching, the list A, B, C becomes {A, C} and {B}.
    auto grouped = [&](const MotionLayer* l) {
        for (const auto& group : mMapping)
            for (const LayerRef& m : group)
                if (m.get() == l) return true;
        return false;
    };
    for (const LayerRef& l : mLayers) {
        if (!l || grouped(l.get())) continue;
        // A group starts with its own layer and so is never empty, which the calls to front()
        // elsewhere rely on.
        std::vector<LayerRef> group{l};
        for (const LayerRef& m : mLayers)
            if (m && m.get() != l.get() && l->matches(*m)) group.push_back(m);
        mMapping.push_back(std::move(group));
    }
}

bool MaterialMotion::ValidateMaterialIndices() {
    const MeshRenderer* r = getComponent<MeshRenderer>();
    const int n = r ? static_cast<int>(r->materialCount()) : 0;
    for (auto& group : mMapping) {
        int i = group.front()->mMaterialID;
        if (i < 0) {
            i = 0;
        } else if (i > n - 1) {
            // With no materials even index 0 is above n - 1 = -1 and there is nothing to clamp to.
            // The stored count keeps its old value, so update() tries again as long as the two
            // differ.
            if (n == 0) return false;
            // An index past the end moves to the last material: with three materials, 5 becomes 2.
            i = n - 1;
        }
        // Every layer of the group, so that they keep matching one another.
        for (const LayerRef& l : group)
            l->mMaterialID = i;
    }
    mMaterialCount = n;
    return true;
}

void MaterialMotion::Reset() {
    mLayers.clear();
    AddLayer();
    UpdateMapping();
    ValidateMaterialIndices();
}

void MaterialMotion::start() {
    int live = 0;
    // The count includes this animator. Of two on one object, the first to start finds two and
    // marks itself removed; the second then finds only itself and stays.
    for (const MaterialMotion* m : gameObject().getComponents<MaterialMotion>())
        if (!m->removed_) ++live;
    if (live > 1) {
        Log::line("MaterialMotion script already added to hostnode: ", gameObject().name());
        // Gone for good: it animates nothing from here on, and the engine
        // takes it off the object at the end of this frame (deleting it
        // inside its own callback would pull the floor from under it).
        removed_ = true;
        setEnabled(false);
        destroy(*this);
        return;
    }
    UpdateMapping();
    ValidateMaterialIndices();
}

void MaterialMotion::update() {
    if (removed_ || mLayers.empty()) return;
    MeshRenderer* r = getComponent<MeshRenderer>();
    if (!r) return;
    // Indices are checked again only when the number of materials changes, and a failed check
    // skips the frame.
    if (mMaterialCount != static_cast<int>(r->materialCount()) && !ValidateMaterialIndices())
        return;
    // Always playing: see mUpdate.
    updateMaterials(*r, Time::time());
}

void MaterialMotion::updateMaterials(MeshRenderer& renderer, float t) {
    const auto& materials = renderer.sharedMaterials();
    for (const auto& group : mMapping) {
        const MotionLayer& rep = *group.front();
        const int id = rep.mMaterialID;
        // Still needed after validation: with no materials and a stored count of 0, update() sees
        // no change and comes here without checking.
        if (id < 0 || id >= static_cast<int>(materials.size())) continue;
        Material* m = materials[static_cast<std::size_t>(id)].get();
        if (!m) continue;
        switch (rep.mMotionProperty) {
        case MotionPropertyType::Float:
        case MotionPropertyType::Range: {
            float s = 0.0f;
            for (const LayerRef& l : group)
                s += l->EvaluateFloat(t);
            m->setFloat(rep.mShaderProperty, s);
            break;
        }
        case MotionPropertyType::Color: {
            Color c{0.0f, 0.0f, 0.0f, 0.0f};
            for (const LayerRef& l : group)
                c += l->EvaluateColor(t);
            // Alpha is averaged along with the rest: opaque red and opaque blue give (0.5, 0, 0.5,
            // 1).
            m->setColor(rep.mShaderProperty, c / static_cast<float>(group.size()));
            break;
        }
        case MotionPropertyType::TexEnv: {
            Vec2 v(0.0f);
            for (const LayerRef& l : group)
                v += l->EvaluateVector2(t);
            if (rep.mTextureMotionType == TextureMotionType::scale) {
                m->setTextureScale(rep.mShaderProperty, v);
            } else {
                // The wrap comes after the sum, so layers giving 0.75 and 0.5 make an offset of
                // 0.25, not 1.25.
                m->setTextureOffset(rep.mShaderProperty, Vec2(wrapUnit(v.x), wrapUnit(v.y)));
            }
            break;
        }
        case MotionPropertyType::Vector:
            break;
        }
    }
}

} // namespace MaterialMotion
