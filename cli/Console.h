#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/DomainSink.h"
#include "engine/JobProgress.h"

namespace harvina {

// The terminal side of a command-line job: the live progress line on standard
// error, informational lines, and the accepted domains on standard output when
// asked for. Everything it prints is UTF-8.
class Console final : public DomainSink {
public:
    Console(bool printDomains, bool progress) : printDomains_(printDomains), progress_(progress) {}

    // Redraws the progress line (at most every kProgressIntervalMs).
    void DrawProgress(const JobProgress& progress, const std::string& localTitle);
    // A line of information: on standard error when standard output carries
    // the domains, else on standard output. UTF-8.
    void Info(const std::string& utf8Line);
    // An error line on standard error. UTF-8.
    void Error(const std::string& utf8Line);

    // One accepted domain on standard output.
    bool Store(const AcceptedDomain& domain) override;
    [[nodiscard]] bool Closed() const override { return outputClosed_; }

private:
    void ClearProgressLocked();

    const bool printDomains_;
    const bool progress_;
    std::mutex mutex_;
    bool progressShown_ = false;
    std::atomic<bool> outputClosed_{false};
    std::int64_t lastDraw_ = 0;
};

} // namespace harvina
