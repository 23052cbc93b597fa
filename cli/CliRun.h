#pragma once

#include "cli/CliInput.h"
#include "cli/CliOptions.h"

namespace harvina {

// Runs one job as the command line asks, with its progress line, messages,
// journal and summary; returns the exit status.
[[nodiscard]] int RunJob(const CliOptions& options, const GatheredInput& input, Language language);

} // namespace harvina
