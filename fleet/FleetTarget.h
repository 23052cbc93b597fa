#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "fleet/FleetError.h"
#include "fleet/FleetKeys.h"
#include "platform/RedisConnection.h"

namespace harvina {

// Which job on which Redis server a fleet command works on.
struct FleetTarget {
    std::string redisUrl; // redis://... or rediss://... (see platform/RedisUrl.h)
    std::string jobName;  // see IsValidJobName
    std::chrono::milliseconds connectTimeout{5000};
    // How long a lost Redis is waited for before the command gives up.
    std::chrono::milliseconds reconnectFor{60000};
};

// A connection to the target's server, connected, and the job's keys.
struct FleetLink {
    std::unique_ptr<RedisConnection> redis;
    FleetKeys keys;
    FleetError error;
};

// Checks the job name and the URL, then connects once (no waiting for a
// server that is not there). `stop`, when given, ends later reconnection waits.
[[nodiscard]] FleetLink OpenFleetLink(const FleetTarget& target, const std::atomic<bool>* stop = nullptr);

// Creates the job's pages stream and its consumer group when missing.
[[nodiscard]] FleetError EnsureFleetGroup(RedisConnection& redis, const FleetKeys& keys);

// Milliseconds since the epoch, the time of the fleet's records.
[[nodiscard]] std::int64_t FleetNowMs();

} // namespace harvina
