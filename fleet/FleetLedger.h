#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/PageResult.h"
#include "engine/SeenDomains.h"
#include "fleet/FleetError.h"
#include "fleet/FleetKeys.h"
#include "platform/RedisConnection.h"

namespace harvina {

// What a fleet worker writes to Redis for the pages it holds: the duplicate
// test of the whole fleet (each page's candidates in one atomic script that
// also appends the accepted ones to the results stream), and the
// acknowledgement of each page once that is done, with its outcome counted.
//
// Because a page's record is one atomic step, a worker that dies before it
// leaves nothing, and one that dies after it leaves everything; the page is
// then redone elsewhere and finds its domains already seen. The job calls
// AddIfAbsent and Acknowledge under its lock, one page at a time.
class FleetLedger final : public SeenDomains {
public:
    FleetLedger(std::unique_ptr<RedisConnection> redis, FleetKeys keys);

    bool AddIfAbsent(const PageCandidates& candidates, std::vector<bool>& added) override;

    // The stream entry an address handed to the job came from. The same
    // address may be queued twice: each entry is acknowledged once.
    void Remember(const std::string& address, std::string entryId);
    // Acknowledges the page's oldest entry and counts it done (and failed,
    // by reason). Safe to repeat: an entry acknowledged before counts once.
    void Acknowledge(const PageResult& page);
    // Acknowledges an entry that holds no address, counted as failed.
    void AcknowledgeBadEntry(const std::string& entryId);

    // The entries remembered and not acknowledged, forgotten now: once the
    // job has ended, pages it took but never started, or could not record.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> TakeUnacknowledged();

    // Pages this worker acknowledged.
    [[nodiscard]] std::int64_t PagesAcknowledged() const;
    // The last Redis failure met, if any.
    [[nodiscard]] FleetError LastError() const;

private:
    void AcknowledgeEntry(const std::string& entryId, const std::string& failureField);
    void NoteError(const RedisResult& result);

    std::unique_ptr<RedisConnection> redis_;
    // The job's lock orders its pages; this one also keeps out the
    // dispatcher's acknowledgement of a bad entry.
    std::mutex redisMutex_;
    const FleetKeys keys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::string>> entries_;
    std::int64_t acknowledged_ = 0;
    FleetError lastError_;
};

// The stats field a failed page is counted under: "failed:" and the name of
// its fetch outcome ("failed:timed_out", "failed:cannot_connect", ...), or
// "failed:http-404" for an HTTP error; empty for a fetched page.
[[nodiscard]] std::string FailureField(const PageResult& page);

} // namespace harvina
