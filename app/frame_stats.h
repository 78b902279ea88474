#pragma once
// Frame times of a --frames run and the one line that reports them.

#include <string>
#include <vector>

namespace app {

class FrameStats {
  public:
    void add(double milliseconds, int drawCalls);
    std::size_t count() const { return ms_.size(); }
    // frames=N mean_ms=... p50_ms=... p95_ms=... max_ms=... draw_calls=...
    // draw_calls is the largest count of any frame: the budget is per frame.
    std::string line() const;

  private:
    std::vector<double> ms_;
    int maxDrawCalls_ = 0;
};

} // namespace app
