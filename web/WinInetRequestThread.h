#pragma once

#include "web/WinInetRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace harvina {

// The request thread of one threaded WinINet request. The fetch owns it: whatever
// ends the wait (the request, the time limit or the caller's cancel flag), the
// request is stopped and the thread joined before the object is gone, so no thread
// of a fetch outlives the fetch.
class WinInetRequestThread {
public:
    enum class End { Finished, TimedOut, Cancelled, NotStarted };

    // Starts the request on its own copy of `record`.
    explicit WinInetRequestThread(WinInetRequestRecord record);
    ~WinInetRequestThread();
    WinInetRequestThread(const WinInetRequestThread&) = delete;
    WinInetRequestThread& operator=(const WinInetRequestThread&) = delete;

    // Waits at most `limit` for the request; the cancel flag is looked at every
    // kTransferPollMs. Unless the request finished, it is stopped and joined.
    End Wait(std::chrono::milliseconds limit, const std::atomic<bool>* cancelled = nullptr);
    // The record with its outputs; they are filled only after End::Finished.
    [[nodiscard]] WinInetRequestRecord& Record() { return record_; }

private:
    void StopAndJoin();

    WinInetRequestRecord record_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace harvina
