/*
 * Keeps one hiredis link to a Redis server and runs commands over it, reconnecting as its options
 * allow. Open builds the link, either directly or through a TLS tunnel, sets the command time-out,
 * and sends AUTH, SELECT and PING. Connect drops any old link and opens a new one. Send is the
 * single path under Command, Pipeline and Eval. It pipelines the commands whose replies are still
 * missing and converts each reply to a RedisValue. On a lost link or a loading server it waits
 * with a doubling back-off and tries again, until the reconnect window ends or the stop flag is
 * set.
 */
#include "platform/RedisConnection.h"

#include <algorithm>
#include <thread>

#include <hiredis/hiredis.h>

#include "platform/TlsTunnel.h"

namespace harvina {

namespace {

using Clock = std::chrono::steady_clock;

// Lets unique_ptr free hiredis contexts and replies with hiredis's own release calls.
struct ContextFree {
    void operator()(redisContext* context) const { redisFree(context); }
};
struct ReplyFree {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;

// Replies nested deeper than this are not converted: no command of ours
// returns more than four levels.
constexpr int kMaxReplyDepth = 16;
// How often a back-off wait looks at the stop flag.
constexpr std::chrono::milliseconds kStopPoll{50};

// Splits milliseconds into seconds and microseconds: 2500 ms gives 2 s and 500000 µs.
timeval ToTimeval(std::chrono::milliseconds duration)
{
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(duration.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((duration.count() % 1000) * 1000);
    return tv;
}

// Converts a reply tree recursively. A null reply, or a type not listed here (such as nil),
// returns a default-constructed value.
RedisValue ToValue(const redisReply* reply, int depth = 0)
{
    RedisValue value;
    if (!reply)
        return value;
    switch (reply->type) {
    case REDIS_REPLY_STRING:
        value.kind = RedisValue::Kind::String;
        // Assigning with the length keeps any bytes that follow an embedded zero.
        value.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_STATUS:
        value.kind = RedisValue::Kind::Status;
        value.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_ERROR:
        value.kind = RedisValue::Kind::Error;
        value.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_INTEGER:
        value.kind = RedisValue::Kind::Integer;
        value.integer = reply->integer;
        break;
    case REDIS_REPLY_ARRAY:
        value.kind = RedisValue::Kind::Array;
        // Arrays deeper than the limit keep the Array kind but have no elements.
        if (depth < kMaxReplyDepth) {
            value.elements.reserve(reply->elements);
            for (std::size_t i = 0; i < reply->elements; ++i)
                value.elements.push_back(ToValue(reply->element[i], depth + 1));
        }
        break;
    default:
        break;
    }
    return value;
}

// An rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Classifies an error text as an authentication refusal by its prefix; the matching is
// case-sensitive.
bool IsAuthError(const std::string& message)
{
    return StartsWith(message, "NOAUTH") || StartsWith(message, "WRONGPASS") ||
           StartsWith(message, "ERR invalid password") || StartsWith(message, "ERR invalid username") ||
           StartsWith(message, "ERR AUTH") || StartsWith(message, "ERR Client sent AUTH");
}

// The server is starting and loading its data: the command did not run.
bool IsLoading(const RedisValue& value)
{
    return value.kind == RedisValue::Kind::Error && StartsWith(value.text, "LOADING");
}

// Any link error other than a protocol error counts as a lost connection, which Send may retry; a
// protocol error ends Send at once.
RedisError LinkError(const redisContext* context)
{
    return context->err == REDIS_ERR_PROTOCOL ? RedisError::Protocol : RedisError::ConnectionLost;
}

// The pointers point into `arguments`, so they are valid only while those strings live unchanged.
// The lengths are passed along so that arguments containing zero bytes go through whole.
std::vector<const char*> ArgumentPointers(const std::vector<std::string>& arguments, std::vector<std::size_t>& lengths)
{
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    lengths.clear();
    for (const std::string& a : arguments) {
        pointers.push_back(a.data());
        lengths.push_back(a.size());
    }
    return pointers;
}

} // namespace

// Send treats a null link_ as a link that is down.
struct RedisConnection::Link {
    // The tunnel outlives the context, which holds the clear end of its pair.
    std::unique_ptr<TlsTunnel> tunnel;
    std::unique_ptr<redisContext, ContextFree> context;
};

RedisConnection::RedisConnection(RedisUrl url, RedisOptions options)
    : url_(std::move(url)), options_(options)
{
}

RedisConnection::~RedisConnection() = default;

// Builds the new link in a local variable and moves it into link_ only after the whole greeting
// has succeeded. Connect and Send call this only when there is no link, so a failure leaves no
// link behind.
RedisResult RedisConnection::Open()
{
    RedisResult result;
    auto link = std::make_unique<Link>();
    if (url_.tls) {
        TlsTunnel::Opened opened = TlsTunnel::Open(url_, options_.connectTimeout);
        if (opened.error != RedisError::None) {
            result.error = opened.error;
            result.detail = opened.detail;
            return result;
        }
        link->tunnel = std::move(opened.tunnel);
        // The client end is released from `opened` and given to the new context.
        link->context.reset(redisConnectFd(opened.clientEnd.Release()));
    } else {
        link->context.reset(redisConnectWithTimeout(url_.host.c_str(), url_.port, ToTimeval(options_.connectTimeout)));
    }
    if (!link->context || link->context->err) {
        result.error = RedisError::CannotConnect;
        // hiredis returns no context when it cannot allocate one.
        result.detail = link->context ? link->context->errstr : "out of memory";
        return result;
    }
    // From here on, each command waits at most commandTimeout for its reply.
    redisSetTimeout(link->context.get(), ToTimeval(options_.commandTimeout));

    std::vector<std::vector<std::string>> greeting;
    // With no user name, AUTH carries only the password; otherwise it carries both.
    if (url_.hasPassword) {
        if (url_.user.empty())
            greeting.push_back({"AUTH", url_.password});
        else
            greeting.push_back({"AUTH", url_.user, url_.password});
    }
    if (url_.db != 0)
        greeting.push_back({"SELECT", std::to_string(url_.db)});
    // A server that needs a password we lack says so here, not at the first real command.
    greeting.push_back({"PING"});
    for (const std::vector<std::string>& command : greeting) {
        std::vector<std::size_t> lengths;
        std::vector<const char*> argv = ArgumentPointers(command, lengths);
        const ReplyPtr reply(static_cast<redisReply*>(
            redisCommandArgv(link->context.get(), static_cast<int>(argv.size()), argv.data(), lengths.data())));
        if (!reply) {
            // A failure during the greeting is reported as a TLS error when a tunnel is in use. On
            // a direct link, a lost connection is reported as CannotConnect, since the server was
            // never usable.
            result.error = link->tunnel ? RedisError::Tls : LinkError(link->context.get());
            if (!link->tunnel && result.error == RedisError::ConnectionLost)
                result.error = RedisError::CannotConnect;
            result.detail = link->context->errstr;
            return result;
        }
        const RedisValue value = ToValue(reply.get());
        if (value.kind == RedisValue::Kind::Error) {
            // A LOADING reply becomes ConnectionLost, so that Send keeps retrying while the server
            // loads; an authentication refusal or any other error reply makes Send give up.
            result.error = IsAuthError(value.text) ? RedisError::AuthFailed
                           : IsLoading(value) ? RedisError::ConnectionLost
                                              : RedisError::CommandFailed;
            result.detail = value.text;
            return result;
        }
    }
    link_ = std::move(link);
    return result;
}

RedisResult RedisConnection::Connect()
{
    // The current link is dropped first, so a failed Connect leaves no link, and the next Send
    // opens a new one.
    link_.reset();
    RedisResult result = Open();
    if (result.Ok())
        everConnected_ = true;
    return result;
}

// Sleeps for `backoff` in slices of at most 50 ms, checking the stop flag, then doubles it up to
// maxBackoff. With a first back-off of 100 ms and a maximum of 1 s, the waits run 100, 200, 400,
// 800 and then 1000 ms. Returns false when stopped.
bool RedisConnection::WaitBeforeRetry(std::chrono::milliseconds& backoff)
{
    const Clock::time_point until = Clock::now() + backoff;
    while (Clock::now() < until) {
        if (options_.stop && options_.stop->load())
            return false;
        std::this_thread::sleep_for(std::min(kStopPoll, backoff));
    }
    backoff = std::min(backoff * 2, options_.maxBackoff);
    return !(options_.stop && options_.stop->load());
}

// `replies` keeps the replies already received across attempts. Only commands from replies.size()
// on are sent again, so a command that was answered before a drop is not resent.
RedisResult RedisConnection::Send(const std::vector<std::vector<std::string>>& commands, Resend resend,
                                  std::vector<RedisValue>& replies)
{
    std::chrono::milliseconds backoff = options_.firstBackoff;
    // The reconnect window starts at the first failure, not when Send is called.
    Clock::time_point giveUpAt = Clock::time_point::max();
    RedisResult failure;

    for (;;) {
        if (!link_) {
            failure = Open();
            if (failure.Ok()) {
                // A reconnect after an earlier success is counted. A failed reconnect of a link
                // that once worked is not returned here; it falls through to the wait below.
                if (everConnected_)
                    ++reconnections_;
                everConnected_ = true;
            } else if (failure.error == RedisError::AuthFailed || failure.error == RedisError::CommandFailed ||
                       !everConnected_) {
                // A password that changed is not cured by waiting; a server
                // never reached is reported at once.
                return failure;
            }
        }
        if (link_) {
            redisContext* context = link_->context.get();
            for (std::size_t i = replies.size(); i < commands.size(); ++i) {
                std::vector<std::size_t> lengths;
                std::vector<const char*> argv = ArgumentPointers(commands[i], lengths);
                // Appending only fills hiredis's output buffer; redisGetReply writes the commands
                // out and reads the replies in order.
                redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
            }
            bool loading = false;
            while (replies.size() < commands.size()) {
                void* raw = nullptr;
                // A read failure or a time-out stops the loop with the replies received so far.
                if (redisGetReply(context, &raw) != REDIS_OK) {
                    failure.error = LinkError(context);
                    failure.detail = context->errstr;
                    break;
                }
                const ReplyPtr reply(static_cast<redisReply*>(raw));
                RedisValue value = ToValue(reply.get());
                if (IsLoading(value)) {
                    // Neither this command nor the ones after it ran; the
                    // replies of the rest are read and dropped.
                    loading = true;
                    // Starts one past replies.size() because the LOADING reply itself has already
                    // been read; a failed read ends the draining early.
                    for (std::size_t rest = replies.size() + 1; rest < commands.size(); ++rest) {
                        void* dropped = nullptr;
                        if (redisGetReply(context, &dropped) != REDIS_OK)
                            break;
                        freeReplyObject(dropped);
                    }
                    failure.error = RedisError::ConnectionLost;
                    failure.detail = value.text;
                    break;
                }
                replies.push_back(std::move(value));
            }
            if (replies.size() == commands.size())
                return {};
            // A loading server keeps the link and skips the Resend check, because those commands
            // did not run; even under Resend::Never, the same commands are sent again after the
            // wait.
            if (!loading) {
                link_.reset();
                if (failure.error == RedisError::Protocol)
                    return failure;
                // Under Resend::Never a lost reply is returned at once, rather than risking a
                // second run of the command.
                if (resend == Resend::Never) {
                    failure.detail += " (the command may have run)";
                    return failure;
                }
            }
        }
        // The link is down, or the server is loading: wait and try again.
        if (giveUpAt == Clock::time_point::max())
            giveUpAt = Clock::now() + options_.reconnectFor;
        // Once the reconnect window has passed, the last failure is returned.
        if (Clock::now() >= giveUpAt)
            return failure;
        if (!WaitBeforeRetry(backoff)) {
            failure.error = RedisError::Stopped;
            return failure;
        }
    }
}

// A successful Send means there is one reply per command, so front() exists. An error reply still
// counts as a successful send; here it becomes AuthFailed or CommandFailed, and the reply is kept
// in value.
RedisResult RedisConnection::Command(const std::vector<std::string>& arguments, Resend resend)
{
    std::vector<RedisValue> replies;
    RedisResult result = Send({arguments}, resend, replies);
    if (!result.Ok())
        return result;
    result.value = std::move(replies.front());
    if (result.value.kind == RedisValue::Kind::Error) {
        result.error = IsAuthError(result.value.text) ? RedisError::AuthFailed : RedisError::CommandFailed;
        result.detail = result.value.text;
    }
    return result;
}

// Error replies inside the batch stay as values in replies; only a link-level failure is set in
// error. On failure, replies holds the replies received before it.
RedisConnection::Batch RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands, Resend resend)
{
    Batch batch;
    const RedisResult result = Send(commands, resend, batch.replies);
    batch.error = result.error;
    batch.detail = result.detail;
    return batch;
}

RedisResult RedisConnection::Eval(const RedisScript& script, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& arguments, Resend resend)
{
    // Sends the script by its hash first; the key count sits in the third place, ahead of the keys
    // and the arguments.
    std::vector<std::string> command{"EVALSHA", script.Sha1(), std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    RedisResult result = Command(command, resend);
    // On NOSCRIPT the command is sent once more with EVAL and the full source, with the same
    // argument layout.
    if (result.error == RedisError::CommandFailed && StartsWith(result.detail, "NOSCRIPT")) {
        command[0] = "EVAL";
        command[1] = script.Source();
        result = Command(command, resend);
    }
    return result;
}

} // namespace harvina
