#include "app/render_scale.h"

#include <algorithm>

namespace app {

float RenderScale::frameDone(double workMs, int targetFps) {
    window_.push_back(workMs);
    if (window_.size() < kWindow) return scale_;
    std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
    const double median = window_[kWindow / 2];
    window_.clear();
    const double budget = 1000.0 / (targetFps > 0 ? targetFps : 60);
    // Below full size the view costs a stretch to the window as well, so the
    // first step down has to save more than that: the steps are coarse. Each
    // one changes the pixel count by more than a third; the gap between the
    // thresholds is wider still, so the scale does not flutter.
    constexpr float kSteps[] = {1.0f, 0.75f, 0.6f, kMin};
    constexpr int kCount = sizeof kSteps / sizeof kSteps[0];
    int at = 0;
    while (at + 1 < kCount && kSteps[at] > scale_ + 1e-4f)
        ++at;
    if (median > 0.92 * budget && at + 1 < kCount)
        ++at;
    else if (median < 0.6 * budget && at > 0)
        --at;
    scale_ = kSteps[at];
    return scale_;
}

} // namespace app
