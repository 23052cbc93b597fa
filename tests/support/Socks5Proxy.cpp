/*
 * Handles one SOCKS5 client per socket the loopback service passes to Serve: it reads the greeting
 * and answers with no authentication, then parses one request and records it. Next it picks a
 * loopback port through TargetPort, sends a status reply, and, on success, relays bytes until
 * either side closes. Serve runs on the service's threads while tests call Route and Requests from
 * their own thread, so routes_ and requests_ are reached only under mutex_.
 */
#include "tests/support/Socks5Proxy.h"

#include "tests/support/SocketRelay.h"

#include <unistd.h>

namespace harvina::testing {
namespace {

constexpr char kVersion = 5;
constexpr char kNoAuthentication = 0;
constexpr char kConnect = 1;
constexpr char kIpv4 = 1;
constexpr char kName = 3;
constexpr char kSucceeded = 0;
constexpr char kHostUnreachable = 4;
constexpr char kCommandNotSupported = 7;
constexpr char kAddressTypeNotSupported = 8;

// Lowers ASCII letters only; bytes outside A to Z, including multibyte bytes, are left as they
// are, so route keys ignore ASCII case alone.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads the byte as unsigned so 0x80 to 0xFF give 128 to 255, not negative numbers; `at` must be
// below data.size().
unsigned Byte(const std::string& data, size_t at)
{
    return static_cast<unsigned char>(data[at]);
}

void Reply(int fd, char status)
{
    // Ten bytes: version, status, a reserved zero, the IPv4 address type, then four zero address
    // bytes and two zero port bytes.
    const char reply[] = {kVersion, status, 0, kIpv4, 0, 0, 0, 0, 0, 0};
    SendAll(fd, std::string_view(reply, sizeof reply));
}

} // namespace

Socks5Proxy::Socks5Proxy() : service_([this](int fd, const std::atomic<bool>& stopping) { Serve(fd, stopping); }) {}

std::string Socks5Proxy::Url(bool namesToProxy) const
{
    return std::string(namesToProxy ? "socks5h" : "socks5") + "://127.0.0.1:" + std::to_string(Port());
}

// A later Route for the same host in any ASCII case replaces the earlier port.
void Socks5Proxy::Route(const std::string& host, int port)
{
    std::lock_guard lock(mutex_);
    routes_[Lower(host)] = port;
}

std::vector<SocksRequest> Socks5Proxy::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int Socks5Proxy::TargetPort(const std::string& host, int port) const
{
    std::lock_guard lock(mutex_);
    if (const auto found = routes_.find(Lower(host)); found != routes_.end())
        return found->second;
    return (host == "127.0.0.1" || Lower(host) == "localhost") ? port : 0;
}

void Socks5Proxy::Serve(int fd, const std::atomic<bool>& stopping)
{
    // Greeting: version, method count, methods.
    std::string data;
    // ReceiveExactly appends, so data[1] is the method count, and reading that many more bytes
    // takes the methods without checking them. A count of 1 leaves data at 3 bytes.
    if (!ReceiveExactly(fd, data, 2, stopping) || data[0] != kVersion
        || !ReceiveExactly(fd, data, Byte(data, 1), stopping))
        return;
    const char accept[] = {kVersion, kNoAuthentication};
    if (!SendAll(fd, std::string_view(accept, sizeof accept)))
        return;
    // Request: version, command, reserved, address type, address, port.
    data.clear();
    // Clearing first puts the request at index 0: data[1] is the command and data[3] the address
    // type.
    if (!ReceiveExactly(fd, data, 4, stopping))
        return;
    SocksRequest request;
    const char type = data[3];
    if (type == kIpv4) {
        if (!ReceiveExactly(fd, data, 4, stopping))
            return;
        request.host = std::to_string(Byte(data, 4)) + "." + std::to_string(Byte(data, 5)) + "."
                       + std::to_string(Byte(data, 6)) + "." + std::to_string(Byte(data, 7));
    } else if (type == kName) {
        // The name's length byte lands at index 4 and the name starts at 5, so "localhost" (9)
        // leaves data at 14 bytes.
        if (!ReceiveExactly(fd, data, 1, stopping) || !ReceiveExactly(fd, data, Byte(data, 4), stopping))
            return;
        request.host = data.substr(5);
        request.byName = true;
    } else {
        Reply(fd, kAddressTypeNotSupported);
        return;
    }
    // The port follows whichever address came first: it is at 8 for IPv4 and at 5 plus the name
    // length for a name.
    const size_t portAt = data.size();
    if (!ReceiveExactly(fd, data, 2, stopping))
        return;
    // Big-endian: the bytes 0x1F 0x90 give 8080.
    request.port = static_cast<int>(Byte(data, portAt) << 8 | Byte(data, portAt + 1));
    {
        // The request is recorded before the command and target checks, so refused and unreachable
        // requests show in Requests() too.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    if (data[1] != kConnect) {
        Reply(fd, kCommandNotSupported);
        return;
    }
    const int origin = ConnectToLoopback(TargetPort(request.host, request.port));
    if (origin < 0) {
        Reply(fd, kHostUnreachable);
        return;
    }
    // The success reply goes before any relayed byte; origin is closed here once the relay
    // returns.
    Reply(fd, kSucceeded);
    RelayBothWays(fd, origin, stopping);
    close(origin);
}

} // namespace harvina::testing
