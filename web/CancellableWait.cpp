/*
 * Sleeps in slices of at most kTransferPollMs, checking the cancel flag before each, so a cancel
 * ends the wait within about one slice.
 */
#include "web/CancellableWait.h"

#include "platform/CurlTransfer.h"

#include <algorithm>
#include <thread>

namespace harvina {

bool SleepUnlessCancelled(std::chrono::steady_clock::duration duration, const std::atomic<bool>* cancelled)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + duration;
    for (;;) {
        // Checked before the deadline, so a flag that is already set returns false even for a zero
        // duration.
        if (cancelled && cancelled->load())
            return false;
        const auto now = Clock::now();
        if (now >= end)
            return true;
        // The last slice is cut to the time left, so the wait does not overshoot its end.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(kTransferPollMs)));
    }
}

} // namespace harvina
