#include "fleet/RedisPageSource.h"

#include <algorithm>

#include "fleet/FleetLedger.h"
#include "platform/Charset.h"
#include "platform/RedisScript.h"

namespace harvina {

namespace {

// A read waits this long for new entries, so that a stop is seen promptly.
constexpr int kBlockMs = 500;
// Pages whose address is longer than this are not fetched (nor kept in memory).
constexpr std::size_t kMaxAddressBytes = 64 * 1024;

// KEYS: pages. ARGV: group, entry id, url. Acknowledges the entry and adds
// its address anew at the end of the stream; a repeat finds it acknowledged
// and adds nothing, so it is safe to resend.
const RedisScript& RequeueScript()
{
    static const RedisScript script(R"lua(
local acked = redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
if acked == 1 then
  redis.call('XADD', KEYS[1], '*', 'url', ARGV[3])
end
return acked
)lua");
    return script;
}

} // namespace

RedisPageSource::~RedisPageSource()
{
    // The job has ended and its workers are joined: an entry handed out and
    // not acknowledged was dropped by a stop before its page started, or its
    // page could not be recorded.
    for (auto& [address, id] : ledger_.TakeUnacknowledged())
        ready_.push_back(Entry{std::move(id), Utf8Text(address), {}});
    for (const Entry& entry : ready_) {
        // When Redis is out of reach the entry stays pending and is claimed
        // after the time-out instead.
        if (!redis_->Eval(RequeueScript(), {keys_.pages}, {kFleetGroup, entry.id, entry.url}, Resend::Safe).Ok())
            break;
    }
}

RedisPageSource::RedisPageSource(std::unique_ptr<RedisConnection> redis, FleetKeys keys, FleetLedger& ledger,
                                 PageSourceSettings settings, const std::atomic<bool>& stop)
    : redis_(std::move(redis)), keys_(std::move(keys)), ledger_(ledger), settings_(std::move(settings)), stop_(stop)
{
}

void RedisPageSource::TakeEntries(const RedisValue& entries)
{
    for (const RedisValue& entry : entries.elements) {
        const std::string& id = entry.At(0).text;
        // An entry deleted while pending comes back without an id or fields
        // from servers before 7.0: there is nothing to do or acknowledge.
        if (id.empty())
            continue;
        const RedisValue& url = entry.At(1).Field("url");
        if (url.kind != RedisValue::Kind::String || url.text.empty() || url.text.size() > kMaxAddressBytes) {
            ledger_.AcknowledgeBadEntry(id);
            continue;
        }
        ready_.push_back(Entry{id, url.text, LocalText(url.text)});
    }
}

bool RedisPageSource::ReadNew()
{
    const RedisResult read =
        redis_->Command({"XREADGROUP", "GROUP", kFleetGroup, settings_.consumer, "COUNT",
                         std::to_string(std::max(1, settings_.batch)), "BLOCK", std::to_string(kBlockMs), "STREAMS",
                         keys_.pages, ">"});
    if (!read.Ok()) {
        error_ = FleetError{FleetProblemOf(read.error), read.detail};
        return false;
    }
    // [[stream, [[id, [field, value, ...]], ...]]], or nil after the block.
    TakeEntries(read.value.At(0).At(1));
    return true;
}

bool RedisPageSource::Claim()
{
    const RedisResult claimed =
        redis_->Command({"XAUTOCLAIM", keys_.pages, kFleetGroup, settings_.consumer,
                         std::to_string(settings_.claimTimeout.count()), claimCursor_, "COUNT",
                         std::to_string(std::max(1, settings_.batch))});
    if (!claimed.Ok()) {
        error_ = FleetError{FleetProblemOf(claimed.error), claimed.detail};
        return false;
    }
    // [next cursor, [[id, [field, value, ...]], ...], [deleted ids]]
    claimCursor_ = claimed.value.At(0).text.empty() ? "0-0" : claimed.value.At(0).text;
    TakeEntries(claimed.value.At(1));
    // A full scan ends with cursor 0-0; until then the next call goes on at once.
    if (claimCursor_ == "0-0")
        nextClaim_ = Clock::now() + std::max(std::chrono::milliseconds(1000), settings_.claimTimeout / 4);
    return true;
}

bool RedisPageSource::NothingPending(bool& known)
{
    const RedisResult pending = redis_->Command({"XPENDING", keys_.pages, kFleetGroup});
    known = pending.Ok();
    if (!known) {
        error_ = FleetError{FleetProblemOf(pending.error), pending.detail};
        return false;
    }
    return pending.value.At(0).AsInteger() == 0;
}

std::optional<std::string> RedisPageSource::Next()
{
    while (ready_.empty()) {
        if (stop_)
            return std::nullopt;
        if (Clock::now() >= nextClaim_ && !Claim())
            return std::nullopt;
        if (!ready_.empty())
            break;
        if (!ReadNew())
            return std::nullopt;
        if (!ready_.empty())
            break;
        // Nothing new. The job is drained once nothing is pending anywhere
        // either: until then a worker may die and leave pages to claim.
        bool known = false;
        const bool drained = NothingPending(known);
        if (!known)
            return std::nullopt;
        if (!drained || settings_.follow) {
            drainedSince_.reset();
            continue;
        }
        if (!drainedSince_)
            drainedSince_ = Clock::now();
        if (Clock::now() - *drainedSince_ >= settings_.drainGrace)
            return std::nullopt;
    }
    drainedSince_.reset();
    Entry entry = std::move(ready_.front());
    ready_.pop_front();
    ledger_.Remember(entry.address, std::move(entry.id));
    return std::move(entry.address);
}

void RedisPageSource::Done(const PageResult& page) { ledger_.Acknowledge(page); }

} // namespace harvina
