#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AddressSource.h"
#include "fleet/FleetError.h"
#include "fleet/FleetTarget.h"
#include "web/SearchUrls.h"

namespace harvina {

struct EnqueueResult {
    FleetError error;
    std::int64_t added = 0;   // entries Redis confirmed
    std::int64_t skipped = 0; // addresses longer than kMaxEnqueuedAddressBytes
};

// An address longer than this is not queued: no server takes it, and every
// worker would hold it in memory.
inline constexpr std::size_t kMaxEnqueuedAddressBytes = 64 * 1024;
// Addresses sent to Redis in one round trip.
inline constexpr std::size_t kEnqueueBatch = 500;

// Adds every address of `addresses` (local text) to the job's pages stream,
// in order, and creates the job's consumer group when missing. The input
// forms of a job are sources already: InputLinesSource for lines and list
// files, AddressListSource for generated addresses. `onProgress` gets the
// count added so far after each batch.
//
// On a broken link the entries of the batch in flight may or may not be in
// the stream: `added` counts only those Redis confirmed, and the error says
// so, rather than risk queueing a batch twice.
[[nodiscard]] EnqueueResult EnqueueAddresses(const FleetTarget& target, AddressSource& addresses,
                                             const std::function<void(std::int64_t)>& onProgress = {});

// Addresses already at hand, handed out in order without any file test.
class AddressListSource final : public AddressSource {
public:
    explicit AddressListSource(std::vector<std::string> addresses) : addresses_(std::move(addresses)) {}
    std::optional<std::string> Next() override;

private:
    std::vector<std::string> addresses_;
    std::size_t next_ = 0;
};

// The result-page addresses of the search address generator for a keyword
// list (local text, CR LF between keywords), in its order.
[[nodiscard]] std::vector<std::string> SearchAddresses(std::string_view keywords, SearchEngineChoice engines,
                                                       int pagesPerKeyword);

} // namespace harvina
