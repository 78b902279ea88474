#pragma once
// A rigid body: the colliders on its object and below it (those without a
// body of their own) move with it as one. A solid contact between a body's
// collider and another solid collider (not a controller: controllers report
// their own touches) is a collision begin for both objects, judged at each
// physics step; triggers see bodies like any mover.
//
// There are no forces in this world: every body goes only where code puts
// it, so the kinematic flag changes nothing here. It is kept for the code
// that sets and reads it.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Rigidbody : public Component {
  public:
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);

    Vec3 position() const;
    Quat rotation() const;
    // Puts the body there now; contacts are judged at the next physics step.
    // A position that is not a finite number is dropped.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    void onEnable() override;
    void onDisable() override;

  private:
    void colliderSetChanged();
    bool kinematic_ = false;
};

} // namespace engine
