#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/RedisError.h"
#include "platform/RedisScript.h"
#include "platform/RedisUrl.h"
#include "platform/RedisValue.h"

namespace harvina {

// What one command gave: a value, or an error and the words of hiredis or of
// the server about it (English, technical).
struct RedisResult {
    RedisError error = RedisError::None;
    std::string detail;
    RedisValue value;

    [[nodiscard]] bool Ok() const { return error == RedisError::None; }
};

// Whether a command may be sent again when the link broke after it was sent,
// so that it may or may not have run.
enum class Resend {
    Safe,  // running it twice does no harm (reads, SADD-style scripts, XACK)
    Never, // it would act twice (XADD): the loss is reported instead
};

struct RedisOptions {
    std::chrono::milliseconds connectTimeout{5000};
    // How long a reply may take; longer than any BLOCK the caller asks for.
    std::chrono::milliseconds commandTimeout{10000};
    // How long a lost link is tried again before a command gives up.
    std::chrono::milliseconds reconnectFor{60000};
    std::chrono::milliseconds firstBackoff{100};
    std::chrono::milliseconds maxBackoff{5000};
    // When set, waits for the server end soon after it turns true.
    const std::atomic<bool>* stop = nullptr;
};

// One link to a Redis server over hiredis, plain or through a TLS tunnel. It
// authenticates and selects the URL's database on every (re)connection. A
// command that meets a broken link reconnects with capped exponential
// back-off and is sent again when that is safe; one that may have run is
// never sent twice silently.
//
// Not thread-safe: one connection per thread that talks to Redis.
class RedisConnection {
public:
    explicit RedisConnection(RedisUrl url, RedisOptions options = {});
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // The first connection, tried once: a wrong address or password is
    // reported at once rather than waited out.
    RedisResult Connect();

    // One command; an error reply of the server is an error (CommandFailed,
    // or AuthFailed when it asks for a password).
    RedisResult Command(const std::vector<std::string>& arguments, Resend resend = Resend::Safe);

    // Many commands in one round trip, replies in order (error replies stay
    // values of kind Error). On a broken link the replies that arrived are
    // kept and the error says why the rest are missing.
    struct Batch {
        RedisError error = RedisError::None;
        std::string detail;
        std::vector<RedisValue> replies;
    };
    Batch Pipeline(const std::vector<std::vector<std::string>>& commands, Resend resend);

    // EVALSHA, and EVAL when the server does not know the script yet (after
    // a restart, say).
    RedisResult Eval(const RedisScript& script, const std::vector<std::string>& keys,
                     const std::vector<std::string>& arguments, Resend resend);

    // Times the link was restored after a loss.
    [[nodiscard]] int Reconnections() const { return reconnections_; }

private:
    struct Link;
    RedisResult Open();
    RedisResult Send(const std::vector<std::vector<std::string>>& commands, Resend resend,
                     std::vector<RedisValue>& replies);
    bool WaitBeforeRetry(std::chrono::milliseconds& backoff);

    RedisUrl url_;
    RedisOptions options_;
    std::unique_ptr<Link> link_;
    bool everConnected_ = false;
    int reconnections_ = 0;
};

} // namespace harvina
