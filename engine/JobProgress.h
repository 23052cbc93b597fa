#pragma once

#include <cstdint>

namespace harvina {

// Live counts of a running job, for progress displays.
struct JobProgress {
    std::int32_t started = 0;
    std::int32_t running = 0;
    std::int32_t domains = 0;
    std::int32_t fetched = 0;
    std::int32_t failed = 0;
};

} // namespace harvina
