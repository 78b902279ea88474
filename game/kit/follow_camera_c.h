#pragma once
// The on-foot view: the camera orbits behind and above its target, turned by
// the mouse ("Mouse X", "Mouse Y" while the cursor is locked, or with the
// secondary button held, as a gamepad's right stick holds it) or a finger
// dragged over the upper part of the screen. It looks at the point
// `targetHeight` metres above the target's origin and never looks through a
// wall: a ray from that point back to the camera pulls the camera in front
// of the first solid thing it meets (characters, on `kCharacterLayer`, do
// not block it).
//
// A walking target is turned to the camera's heading whenever it is asked to
// move (or always, with `lockOn`), so "forward" is where the camera looks. A
// target that steers itself (tagged "Mount") is never turned: the camera
// swings in behind it instead, as a riding camera does.
//
// `lockOn` also pulls the camera in to `lockOnDistance` for aiming.

#include "engine/core/engine.h"
#include "engine/physics/collision.h"

class FollowCameraC : public engine::Component {
  public:
    // Characters live on this layer so that the camera sees past them.
    static constexpr int kCharacterLayer = 8;

    // ---- configuration ----
    engine::Ref<engine::GameObject> target;
    float targetHeight = 1.6f; // metres above the target's origin that the camera looks at
    bool lockOn = false;
    float distance = 5.0f;       // metres from the look point
    float mountDistance = 7.5f;  // metres, behind a mount (a bigger target)
    float lockOnDistance = 2.6f; // metres, while locked on
    float minPitch = -20.0f;     // degrees; positive looks down on the target
    float maxPitch = 60.0f;
    float mouseSpeed = 2.5f;    // degrees per unit of "Mouse X" / "Mouse Y"
    float touchSpeed = 0.25f;   // degrees per pixel dragged
    float behindDamping = 3.0f; // per second, swinging in behind a mount
    float wallMargin = 0.3f;    // metres kept between the camera and a wall
    engine::LayerMask collisionMask = ~engine::layerBit(kCharacterLayer);

    // ---- state ----
    float yaw = 0.0f;    // degrees, the heading the camera looks along
    float pitch = 15.0f; // degrees
    // Distance actually used this frame (shorter when a wall is in the way).
    float currentDistance = 5.0f;

    void start() override;
    void lateUpdate() override;
    // Puts the camera behind its target at once.
    void snapBehind();

  private:
    float lookInputTime_ = 1.0e9f; // seconds since the player last looked around
};
