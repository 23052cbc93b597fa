#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fleet/FleetError.h"
#include "fleet/FleetTarget.h"

namespace harvina {

struct FleetWorkerSeen {
    std::string name;
    std::int64_t lastSeenMs = 0; // since the epoch
};

// A fleet job at one moment. Counts are -1 when Redis could not tell.
struct FleetStatus {
    FleetError error;
    bool exists = false;         // pages were ever queued under this name
    std::int64_t enqueued = 0;   // entries in the pages stream
    std::int64_t queued = 0;     // not yet taken by any worker
    std::int64_t inFlight = 0;   // taken, not yet acknowledged
    std::int64_t done = 0;       // acknowledged (fetched or failed)
    std::int64_t failed = 0;     // acknowledged with no usable response
    std::int64_t domains = 0;    // accepted across the fleet
    // "failed:<reason>" fields of the stats, by reason ("no-response",
    // "http-404", "empty-body", "bad-entry"), in name order.
    std::vector<std::pair<std::string, std::int64_t>> failures;
    // Workers whose heartbeat is recent, most recent first.
    std::vector<FleetWorkerSeen> workers;
    std::int64_t nowMs = 0;
};

// Reads the job's queue, counts and workers seen within `recentWindow`.
[[nodiscard]] FleetStatus ReadFleetStatus(const FleetTarget& target,
                                          std::chrono::milliseconds recentWindow = std::chrono::seconds(30));

} // namespace harvina
