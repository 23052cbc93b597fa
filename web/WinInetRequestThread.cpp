/*
 * Runs one WinINet request on a worker thread and lets the caller wait for it with a time limit
 * and a cancel flag. The worker calls PerformWinInetRequest on the object's own record, then sets
 * finished_ under mutex_ and signals done_. Wait sleeps on done_ in slices of at most
 * kTransferPollMs. Wait and the destructor both end in StopAndJoin, which raises stop_ and joins,
 * so a started worker never outlives the object.
 */
#include "web/WinInetRequestThread.h"

#include "platform/CurlTransfer.h"

#include <algorithm>
#include <system_error>

namespace harvina {

WinInetRequestThread::WinInetRequestThread(WinInetRequestRecord record) : record_(std::move(record))
{
    try {
        thread_ = std::thread([this] {
            PerformWinInetRequest(record_, &stop_);
            // finished_ is set under the lock, so a Wait that has just found it false cannot miss
            // the notify.
            std::lock_guard lock(mutex_);
            finished_ = true;
            done_.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread: Wait reports NotStarted and the record keeps no outputs.
    }
}

WinInetRequestThread::~WinInetRequestThread()
{
    StopAndJoin();
}

WinInetRequestThread::End WinInetRequestThread::Wait(std::chrono::milliseconds limit,
                                                     const std::atomic<bool>* cancelled)
{
    if (!thread_.joinable())
        return End::NotStarted;
    using Clock = std::chrono::steady_clock;
    // A negative limit is clamped to zero, so Wait checks finished_ once and times out at once
    // unless the request is already done.
    const auto deadline = Clock::now() + std::max(limit, std::chrono::milliseconds(0));
    End end = End::Finished;
    {
        std::unique_lock lock(mutex_);
        while (!finished_) {
            if (cancelled && cancelled->load()) {
                end = End::Cancelled;
                break;
            }
            const auto now = Clock::now();
            if (now >= deadline) {
                end = End::TimedOut;
                break;
            }
            // Wakes at the deadline or after kTransferPollMs, whichever comes first, so the cancel
            // flag is rechecked every poll even when done_ is never signalled.
            done_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(kTransferPollMs)));
        }
    }
    // The thread is joined after Finished too, so a second Wait finds no joinable thread and
    // returns NotStarted.
    StopAndJoin();
    return end;
}

void WinInetRequestThread::StopAndJoin()
{
    if (!thread_.joinable())
        return;
    // A finished request ignores the flag; a running one notices it within a poll.
    stop_.store(true);
    thread_.join();
}

} // namespace harvina
