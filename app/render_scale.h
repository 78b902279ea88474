#pragma once
// Holds the frame rate on a software rasteriser by drawing the 3D view at a
// lower resolution when frames take too long, and back up when there is
// room. The interface is always drawn at full resolution. A hardware GPU
// never needs it and keeps scale 1.

#include <optional>
#include <string>
#include <vector>

namespace app {

class RenderScale {
  public:
    static constexpr float kMin = 0.5f;
    static constexpr int kWindow = 20; // frames per decision

    // One frame's work in milliseconds, against the frame budget of the
    // target frame rate. Returns the scale for the next frames.
    float frameDone(double workMs, int targetFps);
    float scale() const { return scale_; }
    // Holds the view at `scale` whatever the frames cost and whatever the
    // player chooses (a measurement's HOOFBEAT_RENDER_SCALE).
    void fix(float scale);
    bool fixed() const { return fixed_; }

    // The value of HOOFBEAT_RENDER_SCALE: a number from kMin to 1. Anything
    // else is refused, with the reason in `error`.
    static std::optional<float> parse(const char* value, std::string& error);
    // The player's choice: a fixed scale (0.25..1), or 0 to let frames decide.
    // Ignored while a measurement's scale holds (fix).
    void setFixed(float scale);

  private:
    std::vector<double> window_;
    float scale_ = 1.0f;
    bool fixed_ = false;
    bool measured_ = false; // held by fix()
};

} // namespace app
