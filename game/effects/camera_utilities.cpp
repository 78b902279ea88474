// The camera rigs: viewpoint switching, orbits and swipe turning.
#include <algorithm>

#include "engine/input/virtual_input.h"
#include "engine/render/camera.h"
#include "game/effects/minimap_on_off_c.h"
#include "game/effects/rotate_camera_around.h"
#include "game/effects/rotate_controller.h"
#include "game/effects/rotate_object_with_swipe.h"
#include "game/effects/switch_camera.h"
#include "game/kit/smooth_follow.h"

using namespace engine;

// Drives cameras and turning objects from the virtual input, each component working by itself on
// its own targets. The viewpoint switch finds the scene's SmoothFollow once at the start and later
// only changes what it follows; the orbits and the swipe turning move transforms directly. Targets
// are fetched again at each use, and the work that needs a missing one is skipped.
void switchCamera::start() {
    camScript = Ref<SmoothFollow>(findObjectOfType<SmoothFollow>());
}

void switchCamera::update() {
    if (!VirtualInput::getKeyDown(KeyCode::C) || CamPoints.empty()) return;
    const int n = static_cast<int>(CamPoints.size());
    if (camNo >= n) return; // a single viewpoint: nothing to switch to
    if (SmoothFollow* follow = camScript.get())
        follow->target = CamPoints[static_cast<std::size_t>(camNo)];
    // camNo is the viewpoint for the next press, not the current one: with three points, a press
    // at 2 applies the third and wraps to 0.
    camNo = camNo + 1 >= n ? 0 : camNo + 1;
}

void RotateCameraAround::update() {
    GameObject* c = cam.get();
    GameObject* o = ObjectLookAt.get();
    if (!c || !o) return;
    const Vec3 centre = o->transform().position();
    c->transform().lookAt(centre);
    // The step is scaled by the frame time, so the orbit's pace does not depend on the frame rate.
    c->transform().rotateAround(centre, kUp, speed * Time::deltaTime());
}

void RotateController::update() {
    const float a = VirtualInput::getAxis("Mouse X");
    Camera* main = Camera::main();
    const float dt = Time::deltaTime();
    float fovGoal = 43.0f;
    if (a == 0.0f) {
        // Without input the turn eases to a slow drift, 0.02 of rotateSpeed. At dt = 0.02 it
        // closes a fifth of the gap; the clamp stops a long frame from overshooting.
        x += (rotateSpeed * 0.02f - x) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
    } else {
        x += (rotateSpeed * std::clamp(a, -2.0f, 2.0f) - x) * std::clamp(dt * 4.0f, 0.0f, 1.0f);
        if (main) main->setFieldOfView(std::clamp(main->fieldOfView(), 37.0f, 45.0f));
        fovGoal = 37.0f;
    }
    if (main) {
        const float fov = main->fieldOfView();
        // Eases towards 37 while dragging and 43 otherwise: from 43 with dt = 0.02, one frame of
        // dragging gives 42.88.
        main->setFieldOfView(fov + (fovGoal - fov) * std::clamp(dt, 0.0f, 1.0f));
    }
    if (GameObject* t = target.get()) transform().rotateAround(t->transform().position(), kUp, x);
}

void RotateObjectWithSwipe::fixedUpdate() {
    if (VirtualInput::getMouseButton(1)) {
        transform().rotate(Vec3(-verticalSpeed * VirtualInput::getAxis("Mouse Y"),
                                -horizontalSpeed * VirtualInput::getAxis("Mouse X"), 0.0f),
                           Space::Self);
    } else {
        // With the button up the object spins by itself, rotationSpeed being the angle for one
        // fixed step.
        transform().rotate(Vec3(0.0f, rotationSpeed, 0.0f), Space::Self);
    }
}

void MinimapOnOffC::update() {
    if (!VirtualInput::getKeyDown(KeyCode::M)) return;
    if (GameObject* m = minimapCam.get()) m->setActive(!m->activeSelf());
}
