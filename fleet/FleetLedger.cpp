/*
 * Records a fleet worker's pages in Redis through two server-side scripts. One tests a page's
 * candidates against the seen set and appends the wanted new ones to the results stream; the other
 * acknowledges a page's stream entry and counts its outcome. Remember queues each address's entry
 * ids so that Acknowledge can pop the oldest, and TakeUnacknowledged hands over what is left.
 * redisMutex_ serializes use of the single connection, while mutex_ guards the entry map, the
 * count and the last error.
 */
#include "fleet/FleetLedger.h"

#include "fleet/FleetTarget.h"
#include "platform/Charset.h"
#include "platform/RedisScript.h"

namespace harvina {

namespace {

// KEYS: seen, results, stats. ARGV: page, time, then domain, pass, wanted
// for each candidate. Returns 1 or 0 per candidate: new to the set or not.
// Running it twice adds nothing the second time, so it is safe to resend.
const RedisScript& RecordPageScript()
{
    // Arguments come in triples after page and time: with 2 candidates ARGV holds 8 values and n
    // is 2. A domain given twice gets SADD 1 only the first time.
    static const RedisScript script(R"lua(
local added = {}
local accepted = 0
local n = (#ARGV - 2) / 3
for i = 0, n - 1 do
  local domain = ARGV[3 + i * 3]
  if redis.call('SADD', KEYS[1], domain) == 1 then
    added[i + 1] = 1
    if ARGV[5 + i * 3] == '1' then
      redis.call('XADD', KEYS[2], '*', 'domain', domain, 'page', ARGV[1], 'pass', ARGV[4 + i * 3], 'time', ARGV[2])
      accepted = accepted + 1
    end
  else
    added[i + 1] = 0
  end
end
if accepted > 0 then
  redis.call('HINCRBY', KEYS[3], 'domains', accepted)
end
return added
)lua");
    return script;
}

// KEYS: pages, stats. ARGV: group, entry id, failure field ('' when fetched).
// Counts the page only when this call acknowledged it, so it is safe to resend.
const RedisScript& AcknowledgePageScript()
{
    // A second acknowledgement of the same entry gets XACK 0 and counts nothing.
    static const RedisScript script(R"lua(
local acked = redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
if acked == 1 then
  redis.call('HINCRBY', KEYS[2], 'done', 1)
  if ARGV[3] ~= '' then
    redis.call('HINCRBY', KEYS[2], 'failed', 1)
    redis.call('HINCRBY', KEYS[2], ARGV[3], 1)
  end
end
return acked
)lua");
    return script;
}

const char* PassName(DomainPass pass) { return pass == DomainPass::Link ? "link" : "text"; }

} // namespace

std::string FailureField(const PageResult& page)
{
    // A fetched page gets an empty field, which the script takes as success.
    if (page.Fetched())
        return {};
    if (page.fetch.outcome == FetchOutcome::HttpError)
        return "failed:http-" + std::to_string(page.fetch.status);
    return std::string("failed:") + OutcomeName(page.fetch.outcome);
}

FleetLedger::FleetLedger(std::unique_ptr<RedisConnection> redis, FleetKeys keys)
    : redis_(std::move(redis)), keys_(std::move(keys))
{
}

void FleetLedger::NoteError(const RedisResult& result)
{
    std::lock_guard lock(mutex_);
    lastError_ = FleetError{FleetProblemOf(result.error), result.detail};
}

bool FleetLedger::AddIfAbsent(const PageCandidates& candidates, std::vector<bool>& added)
{
    std::vector<std::string> arguments;
    // Two leading arguments, then three per candidate, in the layout the script reads.
    arguments.reserve(2 + candidates.domains.size() * 3);
    arguments.push_back(Utf8Text(candidates.page));
    arguments.push_back(std::to_string(FleetNowMs()));
    for (std::size_t i = 0; i < candidates.domains.size(); ++i) {
        arguments.push_back(Utf8Text(candidates.domains[i]));
        arguments.push_back(PassName(candidates.passes[i]));
        arguments.push_back(candidates.wanted[i] ? "1" : "0");
    }
    // The lock is released right after the call, so NoteError, which takes mutex_, never runs
    // while it is held.
    std::unique_lock redisLock(redisMutex_);
    const RedisResult result =
        redis_->Eval(RecordPageScript(), {keys_.seen, keys_.results, keys_.stats}, arguments, Resend::Safe);
    redisLock.unlock();
    if (!result.Ok()) {
        NoteError(result);
        return false;
    }
    // added is filled only on success; on failure it is left as it was.
    added.assign(candidates.domains.size(), false);
    for (std::size_t i = 0; i < added.size(); ++i)
        added[i] = result.value.At(i).AsInteger() == 1;
    return true;
}

void FleetLedger::Remember(const std::string& address, std::string entryId)
{
    std::lock_guard lock(mutex_);
    // Ids queue per address, oldest first, so an address queued twice is acknowledged twice.
    entries_[address].push_back(std::move(entryId));
}

void FleetLedger::Acknowledge(const PageResult& page)
{
    std::string entryId;
    // The failure field is worked out before the lock, keeping the locked section to the map.
    const std::string failureField = FailureField(page);
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(page.address);
        // A page with no remembered entry is not acknowledged at all.
        if (it == entries_.end() || it->second.empty())
            return;
        entryId = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty())
            entries_.erase(it);
    }
    // The Redis call runs outside mutex_, under redisMutex_ only.
    AcknowledgeEntry(entryId, failureField);
}

void FleetLedger::AcknowledgeBadEntry(const std::string& entryId) { AcknowledgeEntry(entryId, "failed:bad-entry"); }

void FleetLedger::AcknowledgeEntry(const std::string& entryId, const std::string& failureField)
{
    std::unique_lock redisLock(redisMutex_);
    const RedisResult result = redis_->Eval(AcknowledgePageScript(), {keys_.pages, keys_.stats},
                                            {kFleetGroup, entryId, failureField}, Resend::Safe);
    redisLock.unlock();
    if (!result.Ok()) {
        // The entry stays pending and is claimed again after the time-out:
        // redone, it finds its domains seen, so nothing is lost or doubled.
        NoteError(result);
        return;
    }
    std::lock_guard lock(mutex_);
    // Counted only when the call succeeded.
    ++acknowledged_;
}

std::vector<std::pair<std::string, std::string>> FleetLedger::TakeUnacknowledged()
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> taken;
    for (auto& [address, ids] : entries_)
        for (std::string& id : ids)
            taken.emplace_back(address, std::move(id));
    // The map is emptied, so each entry is handed over once.
    entries_.clear();
    return taken;
}

std::int64_t FleetLedger::PagesAcknowledged() const
{
    std::lock_guard lock(mutex_);
    return acknowledged_;
}

FleetError FleetLedger::LastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

} // namespace harvina
