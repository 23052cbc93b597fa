#include "platform/LargeBufferRelease.h"

#include "platform/LargePageGate.h"

#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace harvina {
namespace {

// Free memory an arena keeps at its top before it trims: small pages' buffers come
// and go there without a system call each time.
constexpr std::size_t kKeptArenaTopBytes = 4 * kLargePageBytes;

} // namespace

void ReleaseLargeBuffersWhenFreed()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargePageBytes));
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptArenaTopBytes));
    });
#endif
}

} // namespace harvina
