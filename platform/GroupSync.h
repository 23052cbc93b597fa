#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace harvina {

// Waits for a file's writes to reach the disk on behalf of many writers. A writer
// that needs its writes on disk either starts a sync that covers every write made
// so far or waits for the sync that does: writers finishing together share one
// flush of the disk instead of queueing for one each. Safe from any thread.
class GroupSync {
public:
    // Call after each completed write: its ticket.
    std::uint64_t Wrote();
    // Waits until every write up to `ticket` is on disk, syncing `fd` (the file
    // written, or a descriptor of it that stays open meanwhile) when no sync
    // already under way covers it. False once any sync has failed: what a failed
    // sync covered may be lost, and later ones cannot say otherwise.
    bool WaitFor(std::uint64_t ticket, int fd);

private:
    std::mutex mutex_;
    std::condition_variable synced_;
    std::uint64_t written_ = 0;    // tickets given
    std::uint64_t onDisk_ = 0;     // tickets whose writes are on disk
    bool syncing_ = false;
    bool failed_ = false;
};

} // namespace harvina
