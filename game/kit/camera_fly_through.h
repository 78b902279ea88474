#pragma once
// A slow camera flight along a loop of points, shown behind menus such as
// the race's instruction panel. It flies only while its object is shown.

#include <vector>

#include "engine/core/engine.h"

class CameraFlyThrough : public engine::Component {
  public:
    std::vector<engine::Vec3> points; // the flight path, looped
    engine::Vec3 lookAt{0.0f};        // where the camera keeps looking
    float speed = 8.0f;               // metres per second along the path

    void onEnable() override;
    void update() override;
    float travelled() const { return travelled_; }

  private:
    float travelled_ = 0.0f;
    std::size_t leg_ = 0;
    float along_ = 0.0f;
};
