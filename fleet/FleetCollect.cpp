/*
 * Reads a fleet job's results stream in batches, starting after the last entry id seen, and hands
 * each entry to a sink, flushing it after each batch. With follow it keeps waiting on the stream
 * until the job is done. FleetJobDone judges doneness from the pages stream's length and the
 * consumer group's delivery and pending counts. CollectResults asks it before a read, so that the
 * read following a done answer drains what is left.
 */
#include "fleet/FleetCollect.h"

#include "platform/Charset.h"

namespace harvina {

namespace {

// Entries read per round trip.
constexpr int kReadBatch = 1000;
// A follow waits this long for new results before it looks at the job again.
constexpr int kFollowBlockMs = 1000;

// A null stop pointer means collecting can only end by itself.
bool Stopped(const CollectSettings& settings) { return settings.stop && settings.stop->load(); }

} // namespace

bool FleetJobDone(RedisConnection& redis, const FleetKeys& keys, FleetError& error)
{
    const RedisConnection::Batch batch =
        redis.Pipeline({{"XLEN", keys.pages}, {"XINFO", "GROUPS", keys.pages}}, Resend::Safe);
    if (batch.error != RedisError::None) {
        error = FleetError{FleetProblemOf(batch.error), batch.detail};
        return false;
    }
    // An empty pages stream or a reply without a group list counts as not done, so a job with
    // nothing queued never reads as finished.
    if (batch.replies.at(0).AsInteger() == 0 || batch.replies.at(1).kind != RedisValue::Kind::Array)
        return false;
    for (const RedisValue& group : batch.replies.at(1).elements) {
        if (group.Field("name").text != kFleetGroup)
            continue;
        const RedisValue& lag = group.Field("lag");
        // When the server reports lag, delivered means lag 0; otherwise entries-read is compared
        // with the stream length, e.g. 120 read of 120 queued counts as delivered.
        const bool delivered = lag.kind == RedisValue::Kind::Integer
                                   ? lag.integer == 0
                                   : group.Field("entries-read").AsInteger() >= batch.replies.at(0).AsInteger();
        // Delivered pages must also all be acknowledged, that is pending 0; a group other than
        // kFleetGroup is never looked at.
        return delivered && group.Field("pending").AsInteger() == 0;
    }
    return false;
}

CollectResult CollectResults(const CollectSettings& settings, DomainSink& sink)
{
    CollectResult result;
    FleetLink link = OpenFleetLink(settings.target, settings.stop);
    if (!link.error.Ok()) {
        result.error = link.error;
        return result;
    }
    // Stream ids start above 0-0, so the first exclusive read begins at the first entry.
    std::string lastId = "0-0";
    bool finalPass = false;
    for (;;) {
        if (Stopped(settings)) {
            result.error = FleetError{FleetProblem::Stopped, {}};
            return result;
        }
        // Whether the job is done is asked before reading: every result of a
        // done job is in the stream already, so the read that follows is the last.
        if (settings.follow && !finalPass) {
            finalPass = FleetJobDone(*link.redis, link.keys, result.error);
            if (!result.error.Ok())
                return result;
        }
        // The "(" prefix makes the start exclusive, so each read begins after the last entry
        // already handed on and none is handed on twice.
        const RedisResult read = link.redis->Command(
            {"XRANGE", link.keys.results, "(" + lastId, "+", "COUNT", std::to_string(kReadBatch)});
        if (!read.Ok()) {
            result.error = FleetError{FleetProblemOf(read.error), read.detail};
            return result;
        }
        for (const RedisValue& entry : read.value.elements) {
            lastId = entry.At(0).text;
            const RedisValue& fields = entry.At(1);
            const std::string domain = LocalText(fields.Field("domain").text);
            const std::string page = LocalText(fields.Field("page").text);
            // Any pass value other than "link" is taken as Text.
            const DomainPass pass = fields.Field("pass").text == "link" ? DomainPass::Link : DomainPass::Text;
            ++result.domains;
            if (!sink.Store(AcceptedDomain{domain, page, pass}))
                ++result.unwritten;
        }
        // A failed flush adds one to unwritten, whatever the batch size.
        if (!sink.Flush())
            ++result.unwritten;
        if (sink.Closed())
            return result;
        // A full batch may leave more entries behind, so reading goes on at once without asking
        // about doneness or waiting.
        if (read.value.elements.size() >= static_cast<std::size_t>(kReadBatch))
            continue;
        if (!settings.follow) {
            FleetError ignored;
            // Without follow, doneness is only reported, and its error is dropped because the
            // results were already handed on.
            result.jobDone = FleetJobDone(*link.redis, link.keys, ignored);
            return result;
        }
        // finalPass was set before this read, so every result of the done job has now been read.
        if (finalPass) {
            result.jobDone = true;
            return result;
        }
        // Wait for the next result (or a second), then look again.
        const RedisResult waited = link.redis->Command(
            {"XREAD", "COUNT", "1", "BLOCK", std::to_string(kFollowBlockMs), "STREAMS", link.keys.results, lastId});
        if (!waited.Ok()) {
            result.error = FleetError{FleetProblemOf(waited.error), waited.detail};
            return result;
        }
    }
}

} // namespace harvina
