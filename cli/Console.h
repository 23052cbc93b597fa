#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace harvina {

// Standard error of a command-line job: one progress line redrawn in place
// (only on a terminal, and not when quiet), and whole lines of messages that
// clear it first. Workers and the main thread write through it at once, so
// lines never mix. Everything it prints is UTF-8.
class Console {
public:
    // At most this many redraws a second, however often asked.
    static constexpr std::int64_t kMinRedrawIntervalMs = 100;

    explicit Console(bool progress) : progress_(progress) {}

    [[nodiscard]] bool ShowsProgress() const { return progress_; }
    // Redraws the progress line with `line`, which must fit the terminal.
    void DrawProgress(const std::string& line);
    void ClearProgress();
    // One line (without its line break) on standard error.
    void Line(const std::string& utf8Line);

private:
    void ClearLocked();

    const bool progress_;
    std::mutex mutex_;
    bool shown_ = false;
    std::int64_t lastDraw_ = -kMinRedrawIntervalMs;
};

} // namespace harvina
