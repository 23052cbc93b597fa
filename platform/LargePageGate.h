#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace harvina {

// A page grows large past this many bytes (received, inflated or decoded).
inline constexpr std::size_t kLargePageBytes = std::size_t{1} << 20;
// Large pages held at once in the whole process. A page at the body caps needs up
// to about three times 64 MiB on its way through the worker; three of them stay
// within a few hundred megabytes however many workers run.
inline constexpr int kMaxLargePagesAtOnce = 3;

// Places for large pages. A page that grows past kLargePageBytes waits here for a
// place before it grows further, so memory is bounded by the places rather than by
// the number of workers; smaller pages never wait.
class LargePageGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit LargePageGate(int places);
    LargePageGate(const LargePageGate&) = delete;
    LargePageGate& operator=(const LargePageGate&) = delete;

    // The process's gate, with kMaxLargePagesAtOnce places.
    static LargePageGate& Shared();

    // Waits for a free place until `deadline` (none: no limit) or until `cancelled`
    // is set; true when a place was taken.
    bool Enter(const std::atomic<bool>* cancelled, std::optional<Clock::time_point> deadline);
    void Leave();

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    int free_;
};

// One page's place at a gate: none while the page is small, taken the first time it
// is allowed to grow large, given back when the pass ends with the page.
class LargePagePass {
public:
    explicit LargePagePass(LargePageGate& gate = LargePageGate::Shared()) : gate_(gate) {}
    ~LargePagePass();
    LargePagePass(const LargePagePass&) = delete;
    LargePagePass& operator=(const LargePagePass&) = delete;

    // Whether the page may hold `bytes`: at once while that is small or the place is
    // held, else once a place is free. False when `cancelled` was set or `deadline`
    // passed first.
    bool Allow(std::size_t bytes, const std::atomic<bool>* cancelled,
               std::optional<LargePageGate::Clock::time_point> deadline = std::nullopt);
    [[nodiscard]] bool Held() const { return held_; }

private:
    LargePageGate& gate_;
    bool held_ = false;
};

} // namespace harvina
