#pragma once

#include <string>

namespace harvina {

// A Lua script run by the Redis server, with the SHA-1 it is cached under, so
// that it is sent whole only when the server does not know it yet.
class RedisScript {
public:
    explicit RedisScript(std::string source);

    [[nodiscard]] const std::string& Source() const { return source_; }
    [[nodiscard]] const std::string& Sha1() const { return sha1_; }

private:
    std::string source_;
    std::string sha1_; // lower-case hex, as EVALSHA takes it
};

} // namespace harvina
