#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "cli/CliOptions.h"
#include "engine/DomainSink.h"

namespace harvina {

// Accepted domains on standard output as the job accepts them: one a line, or
// one JSON object a line ({"domain","page","pass","time"}), UTF-8 with LF.
// When the reader goes away (a pipe into head) the sink is Closed and takes
// nothing more; that is no write error. Any other failed write is one: the
// domain counts as not written, and `onError` hears of the first.
class StdoutSink final : public DomainSink {
public:
    StdoutSink(StdoutForm form, int fd, std::function<void(int error)> onError);

    bool Store(const AcceptedDomain& domain) override;
    [[nodiscard]] bool Closed() const override { return closed_; }
    [[nodiscard]] std::int64_t WriteErrors() const { return writeErrors_; }

    // One JSON object of a domain, without its line break; `unixMs` is the time.
    [[nodiscard]] static std::string JsonLine(const AcceptedDomain& domain, std::int64_t unixMs);

private:
    bool WriteAll(const std::string& bytes);

    const StdoutForm form_;
    const int fd_;
    std::function<void(int)> onError_;
    std::atomic<bool> closed_{false};
    std::atomic<std::int64_t> writeErrors_{0};
};

} // namespace harvina
