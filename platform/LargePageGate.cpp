/*
 * Counts the free places for large pages under one mutex. Enter takes a place, waiting on the
 * condition variable while none is free. Leave returns a place and wakes one waiter. A
 * LagePagePass holds at most one place and returns it from its destructor.
 */
#include "platform/LargePageGate.h"

namespace harvina {
namespace {

// A waiter looks at its cancel flag this often: the flag is set without a notice.
constexpr std::chrono::milliseconds kCancelPoll{50};

} // namespace

LargePageGate::LargePageGate(int places) : free_(places) {}

LargePageGate& LargePageGate::Shared()
{
    static LargePageGate gate(kMaxLargePagesAtOnce);
    return gate;
}

bool LargePageGate::Enter(const std::atomic<bool>* cancelled, std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(mutex_);
    while (free_ == 0) {
        if (cancelled && cancelled->load())
            return false;
        // Waits in slices of at most 50 ms so that a cancel flag, which sends no notice, is still
        // seen, and never waits past the deadline.
        auto until = Clock::now() + kCancelPoll;
        if (deadline) {
            if (Clock::now() >= *deadline)
                return false;
            until = std::min(until, *deadline);
        }
        freed_.wait_until(lock, until);
    }
    --free_;
    return true;
}

void LargePageGate::Leave()
{
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    freed_.notify_one();
}

LargePagePass::~LargePagePass()
{
    if (held_)
        gate_.Leave();
}

bool LargePagePass::Allow(std::size_t bytes, const std::atomic<bool>* cancelled,
                          std::optional<LargePageGate::Clock::time_point> deadline)
{
    // Small sizes pass without a place, and once a place is held, further growth never waits.
    if (held_ || bytes <= kLargePageBytes)
        return true;
    held_ = gate_.Enter(cancelled, deadline);
    return held_;
}

} // namespace harvina
