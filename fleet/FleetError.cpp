/*
 * Maps fleet problems to exit codes and short names, and translates a RedisError into the
 * FleetProblem the host words.
 */
#include "fleet/FleetError.h"

namespace harvina {

int FleetExitCode(FleetProblem problem)
{
    switch (problem) {
    case FleetProblem::None: return 0;
    case FleetProblem::BadUrl:
    // A bad URL or job name is a usage error, code 2.
    case FleetProblem::BadJobName: return kFleetExitUsage;
    case FleetProblem::CannotConnect:
    case FleetProblem::Tls:
    case FleetProblem::ConnectionLost: return kFleetExitUnreachable;
    case FleetProblem::AuthFailed:
    // An authentication failure counts as refused (5), not as unreachable.
    case FleetProblem::RedisRefused: return kFleetExitRefused;
    case FleetProblem::Stopped: return kFleetExitStopped;
    }
    // A value outside the enumerators falls back to refused.
    return kFleetExitRefused;
}

FleetProblem FleetProblemOf(RedisError error)
{
    switch (error) {
    case RedisError::None: return FleetProblem::None;
    case RedisError::CannotConnect: return FleetProblem::CannotConnect;
    case RedisError::AuthFailed: return FleetProblem::AuthFailed;
    case RedisError::Tls: return FleetProblem::Tls;
    case RedisError::ConnectionLost: return FleetProblem::ConnectionLost;
    case RedisError::CommandFailed:
    // A protocol error is reported like a refused command.
    case RedisError::Protocol: return FleetProblem::RedisRefused;
    case RedisError::Stopped: return FleetProblem::Stopped;
    }
    return FleetProblem::RedisRefused;
}

const char* FleetProblemName(FleetProblem problem)
{
    switch (problem) {
    case FleetProblem::None: return "none";
    case FleetProblem::BadUrl: return "bad-url";
    case FleetProblem::BadJobName: return "bad-job-name";
    case FleetProblem::CannotConnect: return "cannot-connect";
    case FleetProblem::AuthFailed: return "auth-failed";
    case FleetProblem::Tls: return "tls";
    case FleetProblem::ConnectionLost: return "connection-lost";
    case FleetProblem::RedisRefused: return "redis-refused";
    case FleetProblem::Stopped: return "stopped";
    }
    // A value outside the enumerators gets this name.
    return "unknown";
}

} // namespace harvina
