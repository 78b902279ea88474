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
    // One step changes the pixel count by about a quarter; the gap between
    // the two thresholds is wider than that, so the scale does not flutter.
    constexpr float kStep = 0.88f;
    if (median > 0.92 * budget)
        scale_ = std::max(kMin, scale_ * kStep);
    else if (median < 0.65 * budget)
        scale_ = std::min(1.0f, scale_ / kStep);
    return scale_;
}

} // namespace app
