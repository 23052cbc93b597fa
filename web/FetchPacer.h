#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

namespace harvina {

// Spaces the requests of a whole job evenly, at most `pagesPerSecond` of them per
// second across all its workers. The job owns one and every fetch shares it; it is
// safe to use from any number of threads.
class FetchPacer {
public:
    // 0 or less: no pacing at all.
    explicit FetchPacer(double pagesPerSecond);

    // Waits for the caller's turn, looking at the cancel flag every kTransferPollMs;
    // false when the flag was set first (the turn is then lost).
    bool WaitTurn(const std::atomic<bool>* cancelled = nullptr);

private:
    using Clock = std::chrono::steady_clock;

    std::mutex mutex_;
    Clock::duration interval_{};
    Clock::time_point nextTurn_{};
};

} // namespace harvina
