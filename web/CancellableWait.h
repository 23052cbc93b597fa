#pragma once

#include <atomic>
#include <chrono>

namespace harvina {

// Sleeps for `duration`, looking at the cancel flag every kTransferPollMs; false
// when the flag was set before the time was up.
bool SleepUnlessCancelled(std::chrono::steady_clock::duration duration, const std::atomic<bool>* cancelled);

} // namespace harvina
