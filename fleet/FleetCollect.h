#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/DomainSink.h"
#include "fleet/FleetError.h"
#include "fleet/FleetTarget.h"

namespace harvina {

struct CollectSettings {
    FleetTarget target;
    // Go on reading new results as workers add them, until the job is done
    // (every page queued has been acknowledged) or `stop` turns true.
    bool follow = false;
    const std::atomic<bool>* stop = nullptr;
};

struct CollectResult {
    FleetError error;
    std::int64_t domains = 0;   // handed to the sink
    std::int64_t unwritten = 0; // the sink could not store them
    bool jobDone = false;       // every page queued was done when collecting ended
};

// Hands the job's accepted domains to `sink` in the order they were accepted
// (local text; the page and pass with each), flushing it after every batch:
// the result file of the engine writes the usual result-file lines, a host's
// own sink may stream them. Each domain comes once: the results stream holds
// only domains that were new to the job's set. A sink that closes ends it.
[[nodiscard]] CollectResult CollectResults(const CollectSettings& settings, DomainSink& sink);

// True when pages were queued and every one of them has been acknowledged.
[[nodiscard]] bool FleetJobDone(RedisConnection& redis, const FleetKeys& keys, FleetError& error);

} // namespace harvina
