/*
 * Ranks a finished job's outcome into one exit status; the first check that matches decides.
 */
#include "cli/ExitCode.h"

namespace harvina {

int JobExitCode(bool interrupted, bool everythingWritten, int pagesTried, int pagesFetched)
{
    if (interrupted)
        return kExitInterrupted;
    if (!everythingWritten)
        return kExitNotWritten;
    if (pagesTried > 0 && pagesFetched == 0)
        return kExitNothingFetched;
    return kExitOk;
}

} // namespace harvina
