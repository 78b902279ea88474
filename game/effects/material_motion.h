#pragma once
// A layered material animator: colours from gradients, floats from curves and
// texture offsets or scales from pairs of curves, on the shared materials of
// the renderer on the same object. Layers that drive the same property of the
// same material form a group and are combined (colours averaged, the rest
// summed). The animated values are a pure function of the game time, so
// pausing freezes them and nothing drifts from frame to frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/animation/gradient.h"
#include "engine/core/engine.h"
#include "engine/render/color.h"

namespace engine {
class MeshRenderer;
}

namespace MaterialMotion {

// The kind of material property a layer drives.
enum class MotionPropertyType : std::int32_t {
    Color = 0,  // gradient colour; a group's layers are averaged
    Vector = 1, // not animated: groups of this kind are skipped
    Float = 2,  // curve value; a group's layers are summed
    Range = 3,  // as Float
    TexEnv = 4  // texture offset or scale from two curves; summed
};

// How a texture group is applied.
enum class TextureMotionType : std::int32_t {
    scroll = 0,  // the summed vector, wrapped into (-1, 1), is the texture offset
    scale = 1,   // the summed vector is the texture scale, unwrapped
    flipbook = 2 // applied exactly like scroll
};

// C-style floating remainder by 1: keeps the sign of `v` (-1.25 gives -0.25).
float wrapUnit(float v);

// One animation. Layers are shared by reference: groups hold the very layers
// of the list, so clamping a material index in a group reaches the list.
struct MotionLayer {
    std::int32_t mMaterialID = 0; // index into the renderer's shared materials
    std::string mShaderProperty;  // the material property's name
    MotionPropertyType mMotionProperty = MotionPropertyType::Color;
    engine::AnimationCurve mAnimCurveX = defaultCurve(); // the float, or the x of a vector
    engine::AnimationCurve mAnimCurveY = defaultCurve(); // the y of a vector
    TextureMotionType mTextureMotionType = TextureMotionType::scroll;
    float mSpeed = 1.0f; // time multiplier
    // Kept with the layer for sprite-sheet set-ups; no evaluation reads them.
    std::int32_t mRows = 0;
    std::int32_t mCollumns = 0;
    std::int32_t mStartFrame = 0;
    std::int32_t mEndFrame = 0;
    engine::Gradient mGradient; // colour over one cycle

    float EvaluateFloat(float pTime) const;
    engine::Vec2 EvaluateVector2(float pTime) const;
    // The gradient at the C-style remainder of mSpeed x pTime by 1; a negative
    // product gives a negative remainder, which the gradient clamps to its start.
    engine::Color EvaluateColor(float pTime) const;

    // Same material, kind, property name (ordinal) and texture type.
    bool matches(const MotionLayer& other) const;

    // Linear from (0, 0) to (1, 1), looping before and after.
    static engine::AnimationCurve defaultCurve();
};

using LayerRef = std::shared_ptr<MotionLayer>;

class MaterialMotion : public engine::Component {
  public:
    // Evaluate also when the game is not playing. The game has no editing
    // tool that runs components outside play, so every frame here is a
    // playing frame and the flag changes nothing; it is kept so that scenes
    // set up for the toolbox carry their setting unchanged.
    bool mUpdate = true;
    std::vector<LayerRef> mLayers;

    void AddLayer();
    void RemoveLayer(const LayerRef& pLayer);
    void RemoveLayer(int pIndex);
    void UpdateMapping();

    // What an editing tool's reset does: one default layer, grouped and validated.
    void Reset();

    void start() override;
    void update() override;

    // For tests and tools: the groups and the material count last validated.
    const std::vector<std::vector<LayerRef>>& mapping() const { return mMapping; }
    int materialCount() const { return mMaterialCount; }
    bool ValidateMaterialIndices();

  private:
    void updateMaterials(engine::MeshRenderer& renderer, float t);

    std::vector<std::vector<LayerRef>> mMapping;
    std::int32_t mMaterialCount = 0;
    bool removed_ = false; // a second animator on the object, on its way out
};

} // namespace MaterialMotion
