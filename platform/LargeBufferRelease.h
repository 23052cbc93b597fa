#pragma once

namespace harvina {

// Makes the allocator give every buffer of two large pages' size or more back to
// the system as soon as it is freed. glibc otherwise raises its threshold for doing
// so to the size of the largest block it has freed (up to 32 MiB), and then keeps
// freed page buffers in the arenas of the threads that used them, so a few large
// pages leave their size behind in every worker. Process-wide and idempotent.
void ReleaseLargeBuffersWhenFreed();

} // namespace harvina
