/*
 * Builds clips whose length is never negative or NaN, since both fail one comparison.
 */
#include "engine/animation/animation_clip.h"

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), length_(length >= 0.0f ? length : 0.0f), wrapMode_(wrapMode) {}

} // namespace engine
