#pragma once
// A rigid body: the colliders on its object and below it (those without a
// body of their own) move with it as one. Bodies are moved by code, not by
// forces: there is no gravity or push-back. What the flag changes is the
// contacts: a solid contact that involves a non-kinematic body and another
// solid collider (not a controller: controllers report their own touches)
// is a collision begin for both objects; a kinematic body only reports
// trigger overlaps.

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
