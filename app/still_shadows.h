#pragma once
// Keeps account of the sun's picture of what stands still (shadow_map.h):
// which casters it holds, and each frame what must change in it. A caster is
// named by a key that changes whenever it moves or changes mesh, so one that
// moved or went is one whose key is missing this frame.

#include "engine/math/math.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace app {

class StillShadows {
  public:
    // Patches mended in one frame before the picture is drawn whole instead.
    static constexpr std::size_t kMostPatches = 16;

    struct Caster {
        std::uint64_t key = 0;
        engine::Vec3 centre{0.0f};
        float radius = 0.0f;
        bool settled = false; // stood still long enough to join the picture
    };
    struct Plan {
        bool whole = false;               // clear it and draw every settled caster
        std::vector<std::size_t> added;   // else: settled casters to draw into it
        std::vector<engine::Vec4> mended; // and where to clear it and draw again
                                          // (centre, radius of what moved or went)
    };

    // This frame's casters; `mapMoved` when the map itself moved or is new.
    Plan update(const std::vector<const Caster*>& casters, bool mapMoved);
    // Forgets the picture (the next update draws it whole).
    void clear() { held_.clear(), valid_ = false; }

  private:
    struct Held {
        engine::Vec3 centre;
        float radius;
        std::uint64_t frame;
    };
    std::unordered_map<std::uint64_t, Held> held_;
    std::uint64_t frame_ = 0;
    bool valid_ = false;
};

} // namespace app
