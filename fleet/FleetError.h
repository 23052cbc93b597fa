#pragma once

#include <string>

#include "platform/RedisError.h"

namespace harvina {

// Why a fleet operation could not do its work, for the host to word.
enum class FleetProblem {
    None,
    BadUrl,         // the Redis URL does not parse
    BadJobName,     // not 1 to 64 of A-Z a-z 0-9 . _ -
    CannotConnect,  // nothing answers at the URL's address
    AuthFailed,     // wrong user or password, or one is required
    Tls,            // the TLS handshake failed or the certificate is not trusted
    ConnectionLost, // Redis went away mid-work and did not come back in time
    RedisRefused,   // Redis refused a command (wrong type under a job key, ...)
    Stopped,        // the host asked to stop
};

struct FleetError {
    FleetProblem problem = FleetProblem::None;
    // Technical detail in English (hiredis's or the server's words, the part
    // of the URL at fault), to show after the host's own message.
    std::string detail;

    [[nodiscard]] bool Ok() const { return problem == FleetProblem::None; }
};

// Exit codes of the fleet commands: 0 done; 2 usage (bad URL, bad job name);
// 4 Redis unreachable or lost (also a failed TLS handshake); 5 Redis refused
// (authentication, a command); 130 stopped by the user.
inline constexpr int kFleetExitUsage = 2;
inline constexpr int kFleetExitUnreachable = 4;
inline constexpr int kFleetExitRefused = 5;
inline constexpr int kFleetExitStopped = 130;
[[nodiscard]] int FleetExitCode(FleetProblem problem);

[[nodiscard]] FleetProblem FleetProblemOf(RedisError error);
// A short English name of the problem, for logs and test output.
[[nodiscard]] const char* FleetProblemName(FleetProblem problem);

} // namespace harvina
