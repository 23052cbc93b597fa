#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/RedisError.h"
#include "platform/UniqueFd.h"

namespace harvina {

struct RedisUrl;

// A TLS link to a server, seen by a plain client as one end of a local socket
// pair: the client reads and writes clear bytes on that end, and a pump thread
// owned by the tunnel carries them through the TLS stream. This lets a client
// library without TLS of its own speak to a TLS server.
//
// The pump ends when either side closes; the client then sees the end of its
// stream. Destroying the tunnel stops the pump and joins its thread.
class TlsTunnel {
public:
    // What each direction buffers at most while the other side is slow.
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    struct Opened {
        std::unique_ptr<TlsTunnel> tunnel;
        UniqueFd clientEnd; // the clear end, for the client
        RedisError error = RedisError::None;
        std::string detail;
    };

    // Connects to url.host:url.port, completes the TLS handshake within
    // `timeout` (verifying the server's certificate and name unless the URL
    // says otherwise) and starts the pump.
    [[nodiscard]] static Opened Open(const RedisUrl& url, std::chrono::milliseconds timeout);

    ~TlsTunnel();
    TlsTunnel(const TlsTunnel&) = delete;
    TlsTunnel& operator=(const TlsTunnel&) = delete;

private:
    struct Tls;
    TlsTunnel();
    void Pump();

    std::unique_ptr<Tls> tls_;
    UniqueFd network_;  // the TCP socket under the TLS stream
    UniqueFd pumpEnd_;  // the tunnel's end of the socket pair
    UniqueFd wakeRead_; // a byte here ends the pump
    UniqueFd wakeWrite_;
    std::thread pump_;
};

// A TCP connection to host:port within `timeout`, or an invalid descriptor and
// a reason in `error`.
[[nodiscard]] UniqueFd ConnectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                                  std::string& error);

} // namespace harvina
