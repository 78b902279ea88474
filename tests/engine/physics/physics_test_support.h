#pragma once
// Small scenes for the physics tests: ground, boxes, controllers, and a
// component that writes down every physics callback it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace physics_test {

using namespace engine;

inline constexpr double kFrame = 1.0 / 50.0; // one fixed step per frame

// Lines like "Player enter Coin", in the order the callbacks arrived.
struct EventLog {
    std::vector<std::string> lines;
    std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
};

class Recorder : public Component {
  public:
    explicit Recorder(EventLog& log) : log_(&log) {}
    void onTriggerEnter(Collider& other) override { add("enter", other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { add("exit", other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override { add("collide", c.gameObject().name()); }
    void onControllerColliderHit(const ControllerHit& h) override {
        add("hit", h.gameObject().name());
    }

  private:
    void add(const char* what, const std::string& other) {
        log_->lines.push_back(gameObject().name() + " " + what + " " + other);
    }
    EventLog* log_;
};

inline GameObject& ground(float y = 0.0f, float size = 200.0f) {
    GameObject& go = createObject("Ground");
    go.transform().setPosition({0.0f, y, 0.0f});
    go.addComponent<PlaneCollider>(Vec2(size));
    return go;
}

inline GameObject& box(const std::string& name, const Vec3& centre, const Vec3& size,
                       bool trigger = false) {
    GameObject& go = createObject(name);
    go.transform().setPosition(centre);
    go.addComponent<BoxCollider>(size).setTrigger(trigger);
    return go;
}

// A 2 m tall capsule of radius 0.5 whose feet are at `feet`.
inline CharacterController& controller(const std::string& name, const Vec3& feet) {
    GameObject& go = createObject(name);
    go.transform().setPosition(feet);
    auto& cc = go.addComponent<CharacterController>();
    cc.setCenter({0.0f, 1.0f, 0.0f});
    return cc;
}

// Settles a controller onto whatever is below it.
inline void settle(CharacterController& cc, int moves = 20) {
    for (int i = 0; i < moves; ++i)
        cc.move({0.0f, -0.2f, 0.0f});
}

// Height of the controller's feet (the capsule's bottom, skin excluded).
inline float feetY(const CharacterController& cc) {
    return cc.transform().position().y;
}

} // namespace physics_test
