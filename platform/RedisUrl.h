#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harvina {

// Where a Redis server is and how to talk to it, from a Redis URL:
//   redis://[[user]:password@]host[:port][/db][?option=value&...]
//   rediss://...                         the same over TLS
// Query options (TLS only):
//   tls-ca=PATH        trust the certificates of this PEM file instead of the
//                      system's store
//   tls-insecure=yes   skip the verification of the server's certificate
//                      (for tests with a self-signed certificate)
// User and password may be percent-encoded; an IPv6 host is written in
// brackets ("redis://[::1]:6379").
struct RedisUrl {
    std::string host;
    int port = 6379;
    std::string user;     // empty: the default user
    std::string password; // used when hasPassword
    bool hasPassword = false;
    int db = 0;
    bool tls = false;
    std::string caFile;   // empty: the system's store
    bool verifyPeer = true;
};

enum class RedisUrlProblem {
    None,
    Scheme,    // neither redis:// nor rediss://
    Host,      // missing or malformed host
    Port,      // not a number from 1 to 65535
    Database,  // not a number from 0 to 2^31 - 1
    Option,    // an unknown query option or value, or a TLS option without rediss://
    Encoding,  // a broken percent escape
};

struct RedisUrlParse {
    std::optional<RedisUrl> url;
    RedisUrlProblem problem = RedisUrlProblem::None;
    std::string detail; // the part of the URL at fault
};

[[nodiscard]] RedisUrlParse ParseRedisUrl(std::string_view text);

// The URL without its password, for messages and logs.
[[nodiscard]] std::string RedactedRedisUrl(const RedisUrl& url);

} // namespace harvina
