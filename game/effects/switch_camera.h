#pragma once
// Steps the follow camera through a list of viewpoints on the c key (and the
// gamepad's Y, which the desktop program maps onto it): each press hands the
// next viewpoint to the scene's smooth-follow camera as its target.

#include <vector>

#include "engine/core/engine.h"

class SmoothFollow;

class switchCamera : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> CamPoints; // viewpoints for the follow camera
    engine::Ref<SmoothFollow> camScript; // the scene's follow camera, found before the first frame
    int camNo = 1; // the viewpoint the next press selects: the first press skips 0, the start view

    void start() override;
    void update() override;
};
