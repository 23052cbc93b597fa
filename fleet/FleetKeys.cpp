/*
 * Checks job names and builds the Redis key names of a job from them.
 */
#include "fleet/FleetKeys.h"

namespace harvina {

bool IsValidJobName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxJobNameBytes)
        return false;
    for (const char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

FleetKeys KeysOfJob(std::string_view name)
{
    // For job "a1" the keys are "harvina:{a1}:pages", "harvina:{a1}:seen" and so on; the name is
    // used as given, and IsValidJobName is the check.
    const std::string prefix = "harvina:{" + std::string(name) + "}:";
    return FleetKeys{prefix + "pages", prefix + "seen", prefix + "results", prefix + "stats", prefix + "workers"};
}

} // namespace harvina
