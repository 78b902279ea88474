#pragma once
// Frame times of a --frames run and the one line that reports them, and the
// clock for the game's own share of a frame.

#include <chrono>
#include <string>
#include <vector>

namespace app {

class FrameStats {
  public:
    // `gameMilliseconds`: the part of the frame the game's own work took on
    // the main thread (see GameWork).
    void add(double milliseconds, int drawCalls, double gameMilliseconds = 0.0);
    std::size_t count() const { return ms_.size(); }
    // frames=N mean_ms=... p50_ms=... p95_ms=... max_ms=... draw_calls=... game_ms=...
    // draw_calls is the largest count of any frame: the budget is per frame.
    // game_ms is the median of the game's own work per frame.
    std::string line() const;

  private:
    std::vector<double> ms_, gameMs_;
    int maxDrawCalls_ = 0;
};

// Adds up the main thread's time on the game's own work in the frame: the
// update and building the renderers' draw lists, not the driver's or the
// rasteriser's. Each Scope counts the time it is open; take() returns the
// frame's sum and starts the next.
class GameWork {
  public:
    class Scope {
      public:
        Scope() : started_(std::chrono::steady_clock::now()) {}
        ~Scope() {
            total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                started_)
                          .count();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        std::chrono::steady_clock::time_point started_;
    };
    static double take() {
        const double t = total_;
        total_ = 0.0;
        return t;
    }

  private:
    static inline double total_ = 0.0;
};

} // namespace app
