/*
 * Turns each RedisError into a short lower-case, hyphenated name for messages and logs.
 */
#include "platform/RedisError.h"

namespace harvina {

const char* RedisErrorName(RedisError error)
{
    switch (error) {
    case RedisError::None: return "none";
    case RedisError::CannotConnect: return "cannot-connect";
    case RedisError::AuthFailed: return "auth-failed";
    case RedisError::CommandFailed: return "command-failed";
    case RedisError::ConnectionLost: return "connection-lost";
    case RedisError::Tls: return "tls";
    case RedisError::Protocol: return "protocol";
    case RedisError::Stopped: return "stopped";
    }
    // Reached only for a value outside the named enumerators, such as an integer cast to
    // RedisError.
    return "unknown";
}

} // namespace harvina
