#pragma once

namespace harvina {

// What harvina-cli's exit status says.
enum ExitCode : int {
    kExitOk = 0,          // the job ran and every accepted domain was stored
    kExitNotWritten = 1,  // the result could not be written in full
    kExitUsage = 2,       // a bad option or value, a missing input file, a folder as input
    kExitNothingFetched = 3,
    kExitInterrupted = 130, // 128 + SIGINT, as a shell reports it
};

// The status of a job that ran: an interrupt first, then lines not written,
// then no page fetched while some were tried.
[[nodiscard]] int JobExitCode(bool interrupted, bool everythingWritten, int pagesTried, int pagesFetched);

} // namespace harvina
