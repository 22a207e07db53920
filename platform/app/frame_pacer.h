// The window's frame clock: frames start on a fixed beat and the loop sleeps until the next
// beat instead of spinning a core, whether or not presenting waits for the display. The beat is
// absolute, so a sleep that overshoots does not slow the game down; a frame that overran starts
// the beat again from its end, so a slow spell is not followed by a burst of catch-up frames.
#pragma once
#include <chrono>

namespace sw::app {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(Clock::duration period) : period_(period) {}

    // The beat starts now (the loop's start, or the end of a pause).
    void Start(Clock::time_point now) { next_ = now; }
    // A frame's work ended at `now`: how long to wait before the next frame starts.
    Clock::duration WaitAfterFrame(Clock::time_point now) {
        next_ += period_;
        if (next_ <= now) {
            next_ = now;
            return Clock::duration::zero();
        }
        return next_ - now;
    }

  private:
    Clock::duration period_;
    Clock::time_point next_{};
};

}  // namespace sw::app
