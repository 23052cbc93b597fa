/*
 * Validates a fleet target and connects to it. It also provides the group setup and the clock that
 * the fleet commands share. OpenFleetLink checks the job name, parses the URL, builds a connection
 * with the target's time-outs and the optional stop flag, and connects once. Only on success does
 * it fill in the job's keys. A failed link carries an error and no connection.
 */
#include "fleet/FleetTarget.h"

namespace harvina {

namespace {

// Turns a parse problem into the text of a BadUrl error; None maps to an empty text.
const char* UrlProblemText(RedisUrlProblem problem)
{
    switch (problem) {
    case RedisUrlProblem::None: return "";
    case RedisUrlProblem::Scheme: return "not a redis:// or rediss:// URL";
    case RedisUrlProblem::Host: return "bad host";
    case RedisUrlProblem::Port: return "bad port";
    case RedisUrlProblem::Database: return "bad database number";
    case RedisUrlProblem::Option: return "unknown option";
    case RedisUrlProblem::Encoding: return "bad percent escape";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

} // namespace

FleetLink OpenFleetLink(const FleetTarget& target, const std::atomic<bool>* stop)
{
    FleetLink link;
    if (!IsValidJobName(target.jobName)) {
        link.error = FleetError{FleetProblem::BadJobName, target.jobName};
        return link;
    }
    RedisUrlParse parse = ParseRedisUrl(target.redisUrl);
    if (!parse.url) {
        // The message is the problem text, then ": " and the parser's detail.
        link.error = FleetError{FleetProblem::BadUrl, std::string(UrlProblemText(parse.problem)) + ": " + parse.detail};
        return link;
    }
    RedisOptions options;
    options.connectTimeout = target.connectTimeout;
    options.reconnectFor = target.reconnectFor;
    options.stop = stop;
    link.redis = std::make_unique<RedisConnection>(std::move(*parse.url), options);
    const RedisResult connected = link.redis->Connect();
    if (!connected.Ok()) {
        link.error = FleetError{FleetProblemOf(connected.error), connected.detail};
        // Dropping the connection leaves a failed link holding only its error.
        link.redis.reset();
        return link;
    }
    link.keys = KeysOfJob(target.jobName);
    return link;
}

FleetError EnsureFleetGroup(RedisConnection& redis, const FleetKeys& keys)
{
    // MKSTREAM creates the stream when it is missing. The start id "0" lets the group see every
    // entry already in the stream.
    const RedisResult created = redis.Command({"XGROUP", "CREATE", keys.pages, kFleetGroup, "0", "MKSTREAM"});
    // A reply starting with BUSYGROUP means the group already exists. It counts as success, so
    // every worker can make this call.
    if (created.Ok() || created.detail.rfind("BUSYGROUP", 0) == 0)
        return {};
    return FleetError{FleetProblemOf(created.error), created.detail};
}

std::int64_t FleetNowMs()
{
    // Wall-clock time, not a steady clock, so that heartbeat scores written by one process compare
    // with the time another process reads.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace harvina
