#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/FailureTally.h"
#include "engine/JobReport.h"
#include "wording/FetchWording.h"

namespace harvina {

// Everything the end of a command-line job tells.
struct JobSummary {
    JobReport report;
    FailureTally::Counts failures;
    std::int64_t stdoutErrors = 0;  // lines standard output did not take
    std::int64_t resumedPages = 0;  // pages skipped as done by the interrupted run
    bool interrupted = false;       // Ctrl-C
    bool outputClosed = false;      // the reader of standard output went away
    bool journalFailed = false;
    std::string resultPath;         // UTF-8
    int exitCode = 0;
};

// The summary for standard error, one UTF-8 line each: pages fetched, failed
// by reason, domains, lines not written, elapsed time, the result file.
[[nodiscard]] std::vector<std::string> SummaryLines(const JobSummary& summary, Language language);

// The same as one JSON object (UTF-8, with a final line break).
[[nodiscard]] std::string SummaryJson(const JobSummary& summary);

} // namespace harvina
