#pragma once

#include <string>

namespace harvina {

// What went wrong talking to Redis, converted from hiredis's error codes and
// the server's error replies.
enum class RedisError {
    None,
    CannotConnect,  // no answer at the address (refused, unresolvable, timed out)
    AuthFailed,     // wrong user or password, or a password is required
    CommandFailed,  // the server refused the command: wrong type, script error, ...
    ConnectionLost, // the link broke (or a reply timed out) and could not be restored
    Tls,            // the TLS handshake failed or the certificate was not trusted
    Protocol,       // the server spoke something that is not Redis
    Stopped,        // the caller's stop flag ended a wait for the server
};

[[nodiscard]] const char* RedisErrorName(RedisError error);

} // namespace harvina
