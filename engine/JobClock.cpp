/*
 * Gives the job's millisecond tick count from the steady clock, which wall-clock changes do not
 * move, and the local-time text that names result files.
 */
#include "engine/JobClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace harvina {

std::int64_t TickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FormatTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[64];
    // tm counts months from 0 and years from 1900, hence the offsets.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace harvina
