#pragma once

#include "tests/support/LoopbackService.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace harvina::testing {

// One CONNECT a SOCKS5 client asked for.
struct SocksRequest {
    std::string host; // dotted IPv4, or the name the client left to the proxy
    int port = 0;
    bool byName = false; // the client sent a name (socks5h), not an address
};

// A SOCKS5 proxy on 127.0.0.1 for tests (no authentication, CONNECT only) that
// relays to loopback ports and records every request. It reaches nothing beyond
// loopback: the host must be 127.0.0.1, localhost, or a name given to Route; any
// other is answered "host unreachable" (recorded all the same).
class Socks5Proxy {
public:
    Socks5Proxy();

    [[nodiscard]] int Port() const { return service_.Port(); }
    // "socks5://127.0.0.1:<port>", or "socks5h://..." when names go to the proxy.
    [[nodiscard]] std::string Url(bool namesToProxy = false) const;
    // Requests for `host`, whatever their port, go to 127.0.0.1:`port`.
    void Route(const std::string& host, int port);
    [[nodiscard]] std::vector<SocksRequest> Requests() const;

private:
    void Serve(int fd, const std::atomic<bool>& stopping);
    int TargetPort(const std::string& host, int port) const;

    mutable std::mutex mutex_;
    std::map<std::string, int> routes_;
    std::vector<SocksRequest> requests_;
    LoopbackService service_; // last: its threads stop before the members they use go
};

} // namespace harvina::testing
