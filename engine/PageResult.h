#pragma once

#include <string>

#include "platform/FetchReport.h"

namespace harvina {

// What became of one page of a job: its address (local text), how its fetch
// ended, and how many requests it took.
struct PageResult {
    std::string address;
    FetchReport fetch;
    int attempts = 0;
    // The page's domains were recorded (false when a shared duplicate test or
    // sink was out of reach: the page is not done).
    bool recorded = true;

    [[nodiscard]] bool Fetched() const { return fetch.outcome == FetchOutcome::Ok; }
};

} // namespace harvina
