#pragma once
// The air of the track scenes: a scene builder that sets no fog or ambient
// light of its own gets the look its name promises (warm haze over the
// savanna, deep green air in the jungle). Whatever a builder sets wins.

#include <string>

namespace app {

class SceneLook {
  public:
    // Call when the running scene has changed.
    void sceneChanged(const std::string& name);

    struct Look;

  private:
    const Look* applied_ = nullptr;
};

} // namespace app
