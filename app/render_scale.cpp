#include "app/render_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

void RenderScale::fix(float scale) {
    scale_ = std::clamp(scale, kMin, 1.0f);
    fixed_ = true;
    measured_ = true;
    window_.clear();
}

std::optional<float> RenderScale::parse(const char* value, std::string& error) {
    if (!value || !*value) {
        error = "empty";
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(value, &end);
    if (errno != 0 || end == value || *end != '\0' || !std::isfinite(v)) {
        error = std::string("\"") + value + "\" is not a number";
        return std::nullopt;
    }
    if (v < kMin || v > 1.0f) {
        error = std::string("\"") + value + "\" is outside 0.5 to 1";
        return std::nullopt;
    }
    return v;
}

void RenderScale::setFixed(float scale) {
    if (measured_) return;
    window_.clear();
    fixed_ = scale > 0.0f;
    scale_ = fixed_ ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

float RenderScale::frameDone(double workMs, int targetFps) {
    if (fixed_) return scale_;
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
