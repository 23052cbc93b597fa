/*
 * Reads a snapshot of one fleet job. It opens a link to the job's server and sends four reads in
 * one pipeline: the pages stream's length, its consumer groups, the stats hash and the workers
 * whose heartbeat score is recent. It then folds the replies into a FleetStatus. A failed link or
 * pipeline, or an error reply to the length, stats or workers read, returns a status that holds
 * only that error.
 */
#include "fleet/FleetStatus.h"

#include <algorithm>

namespace harvina {

namespace {

constexpr std::string_view kFailurePrefix = "failed:";

} // namespace

FleetStatus ReadFleetStatus(const FleetTarget& target, std::chrono::milliseconds recentWindow)
{
    FleetStatus status;
    FleetLink link = OpenFleetLink(target);
    if (!link.error.Ok()) {
        status.error = link.error;
        return status;
    }
    status.nowMs = FleetNowMs();
    // The lower bound of the workers' scores, in milliseconds. For example, now 100000 with a
    // 30000 window gives "70000", so the heartbeats from 70000 up to +inf are read, newest first.
    const std::string since = std::to_string(status.nowMs - recentWindow.count());
    const RedisConnection::Batch batch = link.redis->Pipeline(
        {{"XLEN", link.keys.pages},
         {"XINFO", "GROUPS", link.keys.pages},
         {"HGETALL", link.keys.stats},
         {"ZREVRANGEBYSCORE", link.keys.workers, "+inf", since, "WITHSCORES"}},
        Resend::Safe);
    if (batch.error != RedisError::None) {
        status.error = FleetError{FleetProblemOf(batch.error), batch.detail};
        return status;
    }
    const RedisValue& length = batch.replies.at(0);
    const RedisValue& groups = batch.replies.at(1);
    const RedisValue& stats = batch.replies.at(2);
    const RedisValue& workers = batch.replies.at(3);
    // The groups reply is left out because a missing stream makes XINFO answer with an error,
    // which is handled below.
    for (const RedisValue* reply : {&length, &stats, &workers}) {
        if (reply->kind == RedisValue::Kind::Error) {
            status.error = FleetError{FleetProblem::RedisRefused, reply->text};
            return status;
        }
    }

    status.enqueued = length.AsInteger();
    status.exists = status.enqueued > 0;
    // -1 marks both counts as unknown until this job's group is found among the groups.
    status.queued = status.inFlight = -1;
    // A job that was never queued has no stream, and XINFO says so as an error.
    if (groups.kind == RedisValue::Kind::Array) {
        for (const RedisValue& group : groups.elements) {
            if (group.Field("name").text != kFleetGroup)
                continue;
            status.inFlight = group.Field("pending").AsInteger();
            const RedisValue& lag = group.Field("lag");
            const RedisValue& read = group.Field("entries-read");
            // The lag is preferred when the server gives it. Otherwise the count is derived from
            // entries read, so 100 entries with 60 read gives 40 queued.
            if (lag.kind == RedisValue::Kind::Integer)
                status.queued = lag.integer;
            else if (read.kind == RedisValue::Kind::Integer)
                status.queued = status.enqueued - read.integer;
        }
    } else if (!status.exists) {
        // No stream and a length of 0 means nothing is queued or taken. A failed XINFO on a stream
        // that has entries leaves both counts at -1.
        status.queued = status.inFlight = 0;
    }
    status.done = stats.Field("done").AsInteger();
    status.failed = stats.Field("failed").AsInteger();
    status.domains = stats.Field("domains").AsInteger();
    // HGETALL replies with a flat field, value list. The bound i + 1 < size skips an odd trailing
    // element.
    for (std::size_t i = 0; i + 1 < stats.elements.size(); i += 2) {
        const std::string& field = stats.elements[i].text;
        // This is a prefix test: "failed:http-404" yields the reason "http-404" with its count.
        if (field.rfind(kFailurePrefix, 0) == 0)
            status.failures.emplace_back(field.substr(kFailurePrefix.size()), stats.elements[i + 1].AsInteger());
    }
    // The pairs are ordered by reason, then by count.
    std::sort(status.failures.begin(), status.failures.end());
    // WITHSCORES gives member, score pairs, kept in the server's descending-score order.
    for (std::size_t i = 0; i + 1 < workers.elements.size(); i += 2)
        status.workers.push_back(FleetWorkerSeen{workers.elements[i].text, workers.elements[i + 1].AsInteger()});
    return status;
}

} // namespace harvina
