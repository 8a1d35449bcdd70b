#pragma once
// Lets the event loop run during long work on the user-interface thread, at
// most every 30 ms (counted from the end of the previous run), never per
// item, so clicks and repaints get through without slowing the work down.
#include <chrono>
#include <functional>

namespace suite {

class TEventPump {
public:
    static constexpr std::chrono::milliseconds kInterval{30};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Runs the event loop when the interval has passed (always the first
    // time); true when it ran.
    bool Poll();
    // The clock Poll() reads (tests give one they move by hand).
    void SetClock(Clock clock) { clock_ = std::move(clock); }

private:
    bool pumped_ = false;
    std::chrono::steady_clock::time_point last_{};
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace suite
