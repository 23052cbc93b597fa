#include "platform/LargeBufferRelease.h"

#include "platform/LargePageGate.h"

#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace harvina {
namespace {

// Buffers from this size up are mapped on their own and unmapped when freed. Below
// it they come from the arenas, whose pages are already there: a page of a megabyte
// or two would otherwise fault in every one of its buffers afresh, which took a job
// of such pages nearly a third of its time. Large pages pass the gate a few at a
// time, so what the arenas keep of them stays small.
constexpr std::size_t kMappedBufferBytes = 2 * kLargePageBytes;
// Free memory an arena keeps at its top before it trims: pages' buffers come and go
// there without a system call each time.
constexpr std::size_t kKeptArenaTopBytes = 2 * kMappedBufferBytes;

} // namespace

void ReleaseLargeBuffersWhenFreed()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBufferBytes));
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptArenaTopBytes));
    });
#endif
}

} // namespace harvina
