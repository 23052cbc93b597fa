#pragma once

#include "cli/CliInput.h"
#include "cli/CliOptions.h"

namespace harvina {

// Runs one of the fleet's commands (enqueue, work, collect, status) on a job
// shared over Redis; returns the exit status: the fleet's own (0, 2 bad URL
// or job name, 4 Redis unreachable or lost, 5 Redis refused, 130 stopped),
// and 1 when collect could not write every domain.
[[nodiscard]] int RunFleetCommand(const CliOptions& options, const GatheredInput& input, Language language);

} // namespace harvina
