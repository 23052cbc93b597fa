/*
 * Draws one progress line on standard error with a carriage return and an erase-to-end escape, and
 * prints message lines that erase it first. One mutex orders every write; shown_ records whether a
 * progress line is on screen to erase.
 */
#include "cli/Console.h"

#include <cstdio>

#include "engine/JobClock.h"

namespace harvina {

namespace {

// Back to the start of the line, and erase it.
constexpr const char* kEraseLine = "\r\033[K";

} // namespace

void Console::DrawProgress(const std::string& line)
{
    if (!progress_)
        return;
    std::lock_guard lock(mutex_);
    const std::int64_t now = TickCount();
    // lastDraw_ starts at minus the interval, so the first draw always passes.
    if (now - lastDraw_ < kMinRedrawIntervalMs)
        return;
    lastDraw_ = now;
    std::fprintf(stderr, "%s%s", kEraseLine, line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void Console::ClearLocked()
{
    if (!shown_)
        return;
    std::fputs(kEraseLine, stderr);
    std::fflush(stderr);
    shown_ = false;
}

void Console::ClearProgress()
{
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void Console::Line(const std::string& utf8Line)
{
    std::lock_guard lock(mutex_);
    ClearLocked();
    std::fprintf(stderr, "%s\n", utf8Line.c_str());
    std::fflush(stderr);
}

} // namespace harvina
