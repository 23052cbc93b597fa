#include "web/FetchPacer.h"

#include "web/CancellableWait.h"

#include <algorithm>

namespace harvina {

FetchPacer::FetchPacer(double pagesPerSecond)
{
    if (pagesPerSecond > 0)
        interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / pagesPerSecond));
}

bool FetchPacer::WaitTurn(const std::atomic<bool>* cancelled)
{
    if (interval_ == Clock::duration::zero())
        return !(cancelled && cancelled->load());
    Clock::time_point turn;
    {
        // Each caller books the next free turn, so no two share one however many wait.
        std::lock_guard lock(mutex_);
        turn = std::max(Clock::now(), nextTurn_);
        nextTurn_ = turn + interval_;
    }
    return SleepUnlessCancelled(turn - Clock::now(), cancelled);
}

} // namespace harvina
