/*
 * Counts writes as tickets and lets waiters share fdatasync calls. One waiter syncs with the mutex
 * released while the others sleep on the condition variable until it reports back.
 */
#include "platform/GroupSync.h"

#include <unistd.h>

namespace harvina {

std::uint64_t GroupSync::Wrote()
{
    std::lock_guard lock(mutex_);
    return ++written_;
}

bool GroupSync::WaitFor(std::uint64_t ticket, int fd)
{
    std::unique_lock lock(mutex_);
    while (!failed_ && onDisk_ < ticket) {
        if (syncing_) {
            synced_.wait(lock);
            continue;
        }
        // Everything written before the sync starts is covered by it.
        const std::uint64_t covered = written_;
        syncing_ = true;
        // The mutex is released during the sync so other writers can still take tickets. Tickets
        // taken meanwhile exceed covered, so their waiters loop and start another sync.
        lock.unlock();
        const bool ok = ::fdatasync(fd) == 0;
        lock.lock();
        syncing_ = false;
        if (ok)
            onDisk_ = covered;
        else
            failed_ = true;
        synced_.notify_all();
    }
    return !failed_;
}

} // namespace harvina
