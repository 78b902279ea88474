#pragma once
// A named clip with a length, as the clip player plays it. The clip is the
// shared asset; each ClipPlayer keeps its own playback state per clip.

#include <memory>
#include <string>

namespace engine {

enum class WrapMode {
    Default,     // as Once
    Once,        // stops at the end
    Loop,        // starts over
    PingPong,    // forwards, backwards, forwards...
    ClampForever // holds the last pose and counts as playing
};

class AnimationClip {
  public:
    // A length that is negative or not a number becomes 0.
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

    static std::shared_ptr<const AnimationClip> create(std::string name, float length,
                                                       WrapMode wrapMode = WrapMode::Once) {
        return std::make_shared<const AnimationClip>(std::move(name), length, wrapMode);
    }

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }

  private:
    std::string name_;
    float length_;
    WrapMode wrapMode_;
};

} // namespace engine
