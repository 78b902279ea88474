#pragma once
// A recipe for an object tree that can be spawned many times.

#include <functional>
#include <string>

#include "engine/math/math.h"

namespace engine {

class GameObject;

struct ObjectTemplate {
    std::string name;
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Builds the tree under the already-created, already-named root.
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace engine
