#include "tests/support/HttpProxy.h"

#include "tests/support/SocketRelay.h"

#include <charconv>
#include <unistd.h>

namespace harvina::testing {
namespace {

constexpr size_t kMaxHead = 1024 * 1024;
constexpr size_t kMaxBody = 16 * 1024 * 1024;

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// "host:port" (or "[v6]:port") into its parts; port 0 when absent or malformed.
void SplitHostPort(std::string_view authority, int defaultPort, std::string& host, int& port)
{
    const size_t colon = authority.rfind(':');
    // The last colon separates a port only when no ']' follows it: "[::1]:8080" gives host "[::1]"
    // and port 8080, while a bare "[::1]" keeps the default port.
    const bool hasPort = colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    host = std::string(hasPort ? authority.substr(0, colon) : authority);
    port = defaultPort;
    if (hasPort) {
        const std::string_view digits = authority.substr(colon + 1);
        // A port that does not start with digits, as in "h:abc", becomes 0.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), port).ec != std::errc())
            port = 0;
    }
}

void Refuse(int fd)
{
    SendAll(fd, RawHttpServer::Response(502, "Bad Gateway", "", "no route"));
}

} // namespace

HttpProxy::HttpProxy() : service_([this](int fd, const std::atomic<bool>& stopping) { Serve(fd, stopping); }) {}

std::string HttpProxy::Url() const
{
    return "http://127.0.0.1:" + std::to_string(Port());
}

void HttpProxy::Route(const std::string& host, int port)
{
    std::lock_guard lock(mutex_);
    routes_[Lower(host)] = port;
}

std::vector<RawRequest> HttpProxy::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpProxy::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

int HttpProxy::TargetPort(const std::string& host, int port) const
{
    std::lock_guard lock(mutex_);
    if (const auto found = routes_.find(Lower(host)); found != routes_.end())
        return found->second;
    return (host == "127.0.0.1" || Lower(host) == "localhost") ? port : 0;
}

void HttpProxy::Serve(int fd, const std::atomic<bool>& stopping)
{
    std::string data;
    if (!ReceiveUntil(fd, data, "\r\n\r\n", kMaxHead, stopping))
        return;
    // ReceiveUntil returned true, so the delimiter is present and +4 steps past it.
    const size_t headEnd = data.find("\r\n\r\n") + 4;
    RawRequest request;
    request.head = data.substr(0, headEnd);
    if (!ParseRequestHead(request))
        return;
    std::string body = data.substr(headEnd);
    const std::string length = request.Header("Content-Length");
    const size_t bodyLength = length.empty() ? 0 : std::stoul(length);
    // Bytes already read after the head count toward the body and only the remainder is read; a
    // declared length above kMaxBody drops the connection without a reply.
    if (bodyLength > kMaxBody || (body.size() < bodyLength && !ReceiveExactly(fd, body, bodyLength - body.size(), stopping)))
        return;
    request.body = body;
    {
        std::lock_guard lock(mutex_);
        // Recorded before routing, so refused requests still show in Requests.
        requests_.push_back(request);
    }

    std::string host;
    int port = 0;
    if (request.method == "CONNECT") {
        // A CONNECT target is host:port, with 443 when no port is given; after the 200 line the
        // proxy passes raw bytes both ways.
        SplitHostPort(request.target, 443, host, port);
        const int origin = ConnectToLoopback(TargetPort(host, port));
        if (origin < 0) {
            Refuse(fd);
            return;
        }
        if (SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n"))
            RelayBothWays(fd, origin, stopping);
        close(origin);
        return;
    }

    constexpr std::string_view kScheme = "http://";
    const std::string& target = request.target;
    if (Lower(target.substr(0, kScheme.size())) != kScheme) {
        Refuse(fd);
        return;
    }
    const size_t pathStart = std::min(target.find('/', kScheme.size()), target.size());
    SplitHostPort(std::string_view(target).substr(kScheme.size(), pathStart - kScheme.size()), 80, host, port);
    const int origin = ConnectToLoopback(TargetPort(host, port));
    if (origin < 0) {
        Refuse(fd);
        return;
    }
    // The origin gets the request in origin form, without the proxy's own headers.
    std::string forwarded = request.method + " " + (pathStart < target.size() ? target.substr(pathStart) : "/")
                            + " HTTP/1.1\r\n";
    for (const auto& [name, value] : request.headers) {
        // Headers whose names begin with proxy-, in any case, are dropped; all others pass in
        // arrival order.
        if (Lower(name).starts_with("proxy-"))
            continue;
        forwarded += name + ": " + value + "\r\n";
    }
    forwarded += "\r\n" + request.body;
    if (SendAll(origin, forwarded))
        RelayBothWays(fd, origin, stopping);
    close(origin);
}

} // namespace harvina::testing
