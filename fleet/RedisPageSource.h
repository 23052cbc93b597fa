#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/AddressSource.h"
#include "fleet/FleetError.h"
#include "fleet/FleetKeys.h"
#include "platform/RedisConnection.h"

namespace harvina {

class FleetLedger;

// How a worker takes pages from the job's stream.
struct PageSourceSettings {
    std::string consumer; // this worker's name in the consumer group
    // Entries another worker has held this long are taken over (it is
    // presumed dead). Longer than the longest page a live worker may take.
    std::chrono::milliseconds claimTimeout{120000};
    // The stream must stay empty, with nothing pending anywhere, this long
    // before the source ends (an enqueue may still be under way).
    std::chrono::milliseconds drainGrace{2000};
    // Never end: wait for more work until stopped.
    bool follow = false;
    // Entries taken per read.
    int batch = 4;
};

// The pages of a fleet job, read from its stream through the consumer group:
// new entries first, and, every so often, entries that a dead worker left
// pending. The entry of each address given out is remembered in the ledger,
// which acknowledges it once the page's domains are recorded (Done). Entries
// read ahead, or given out but never done (the job stopped), are queued again
// when the source ends, so they need not wait for the claim time-out. The
// source must end after the job's workers, as a job's source does.
class RedisPageSource final : public AddressSource {
public:
    // `stop` ends a wait for work (and for a lost Redis) soon after it turns true.
    RedisPageSource(std::unique_ptr<RedisConnection> redis, FleetKeys keys, FleetLedger& ledger,
                    PageSourceSettings settings, const std::atomic<bool>& stop);

    // Entries read but not handed out go back to the stream, for others.
    ~RedisPageSource() override;
    RedisPageSource(const RedisPageSource&) = delete;
    RedisPageSource& operator=(const RedisPageSource&) = delete;

    std::optional<std::string> Next() override;
    void Done(const PageResult& page) override;

    // Why the source ended early, if Redis failed it.
    [[nodiscard]] const FleetError& Error() const { return error_; }

private:
    using Clock = std::chrono::steady_clock;

    bool ReadNew();
    bool Claim();
    bool NothingPending(bool& known);
    void TakeEntries(const RedisValue& entries);

    std::unique_ptr<RedisConnection> redis_;
    const FleetKeys keys_;
    FleetLedger& ledger_;
    const PageSourceSettings settings_;
    const std::atomic<bool>& stop_;
    struct Entry {
        std::string id;
        std::string url;     // as stored (UTF-8)
        std::string address; // local text
    };
    std::deque<Entry> ready_; // read, not handed out yet
    std::string claimCursor_ = "0-0";
    Clock::time_point nextClaim_{};
    std::optional<Clock::time_point> drainedSince_;
    FleetError error_;
};

} // namespace harvina
