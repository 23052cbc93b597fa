#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "engine/PageResult.h"

namespace harvina {

// Failed pages counted by why they failed: the outcome, and for HTTP errors
// the status. Safe to use from the job's workers.
class FailureTally {
public:
    using Key = std::pair<FetchOutcome, int>; // status 0 for outcomes other than HttpError
    using Counts = std::map<Key, std::int64_t>;

    void Count(const FetchReport& report);
    [[nodiscard]] Counts Snapshot() const;

private:
    mutable std::mutex mutex_;
    Counts counts_;
};

} // namespace harvina
