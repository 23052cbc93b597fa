#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PageResult.h"

namespace harvina {

// How a job ended, for its host to word.
struct JobReport {
    std::int32_t domains = 0;        // accepted and counted
    std::int32_t unwrittenLines = 0; // accepted, but a sink could not store them
    std::int64_t elapsedMs = 0;
    bool stopped = false;            // a stop was asked for before the input ran out
    std::int32_t pagesStarted = 0;
    std::int32_t pagesFetched = 0;   // a response with a usable body arrived
    std::int32_t pagesFailed = 0;    // no usable response
    std::string resultPath;          // local text
    // The pages that failed, in the order they ended: the first
    // kMaxReportedFailures of them; `failuresCut` when there were more.
    std::vector<PageResult> failures;
    bool failuresCut = false;

    static constexpr std::size_t kMaxReportedFailures = 10000;
};

} // namespace harvina
