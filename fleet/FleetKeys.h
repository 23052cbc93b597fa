#pragma once

#include <string>
#include <string_view>

namespace harvina {

// The Redis keys of one fleet job. The job name in braces is the keys' hash
// tag, so that a cluster keeps them in one slot and one script can touch them
// all.
struct FleetKeys {
    std::string pages;   // stream of page addresses, field "url"
    std::string seen;    // set: every domain that met the duplicate test
    std::string results; // stream of accepted domains: domain, page, pass, time
    std::string stats;   // hash: done, failed, domains, "failed:<reason>"
    std::string workers; // sorted set: worker name -> last seen (ms since the epoch)
};

// The consumer group every worker of a job reads the pages stream through.
inline constexpr const char* kFleetGroup = "workers";
inline constexpr std::size_t kMaxJobNameBytes = 64;

// 1 to 64 characters of A-Z a-z 0-9 "." "_" "-".
[[nodiscard]] bool IsValidJobName(std::string_view name);
[[nodiscard]] FleetKeys KeysOfJob(std::string_view name);

} // namespace harvina
