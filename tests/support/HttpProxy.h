#pragma once

#include "tests/support/LoopbackService.h"
#include "tests/support/RawHttpServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace harvina::testing {

// A forward HTTP proxy on 127.0.0.1 for tests: it relays absolute-form requests
// ("GET http://host:port/path") and CONNECT tunnels, and records every request it
// saw (for CONNECT the target is "host:port"). It reaches nothing beyond loopback:
// the host must be 127.0.0.1, localhost, or a name given to Route; any other gets
// "502 Bad Gateway" (recorded all the same).
class HttpProxy {
public:
    HttpProxy();

    [[nodiscard]] int Port() const { return service_.Port(); }
    // "http://127.0.0.1:<port>", the form a proxy option takes.
    [[nodiscard]] std::string Url() const;
    // Requests for `host`, whatever their port, go to 127.0.0.1:`port`.
    void Route(const std::string& host, int port);
    [[nodiscard]] std::vector<RawRequest> Requests() const;
    [[nodiscard]] size_t RequestCount() const;

private:
    void Serve(int fd, const std::atomic<bool>& stopping);
    // The loopback port for host:port, or 0 when the host is not allowed.
    int TargetPort(const std::string& host, int port) const;

    mutable std::mutex mutex_;
    std::map<std::string, int> routes_;
    std::vector<RawRequest> requests_;
    LoopbackService service_; // last: its threads stop before the members they use go
};

} // namespace harvina::testing
