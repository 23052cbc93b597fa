#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/SeenDomains.h"

namespace harvina {

// The domains a job has already tested, compared byte for byte (no folding,
// no trimming). Not locked: callers hold the job lock, except Clear, which
// runs before any worker of the job exists.
class DomainSet final : public SeenDomains {
public:
    // Beyond this many keys new ones are no longer stored: they are reported
    // as absent, so a huge job may write a duplicate rather than lose a domain.
    static constexpr std::size_t kMaxKeys = 20'000'000;

    // True (and inserted) when the key was not present yet.
    bool AddIfAbsent(std::string_view key);
    bool AddIfAbsent(const PageCandidates& candidates, std::vector<bool>& added) override;
    void Clear();
    [[nodiscard]] std::size_t Size() const { return keys_.size(); }

private:
    // Hashed and compared as views, so that testing a key that is already
    // there (most are) copies nothing.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_set<std::string, KeyHash, std::equal_to<>> keys_;
};

} // namespace harvina
