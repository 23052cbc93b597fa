/*
 * Counts failed pages under one mutex, keyed by outcome and HTTP status. Snapshot returns a copy,
 * so readers do not hold the lock while using it.
 */
#include "cli/FailureTally.h"

namespace harvina {

void FailureTally::Count(const FetchReport& report)
{
    const int status = report.outcome == FetchOutcome::HttpError ? report.status : 0;
    std::lock_guard lock(mutex_);
    ++counts_[{report.outcome, status}];
}

FailureTally::Counts FailureTally::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace harvina
