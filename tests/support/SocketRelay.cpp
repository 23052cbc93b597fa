/*
 * Provides the blocking socket helpers the proxy builds on: connecting to a loopback port, sending
 * everything, reading up to a delimiter or an exact count, and relaying between two sockets. Waits
 * are 20 ms polls, so the shared stopping flag is checked between slices and a stopped service
 * ends the reading and relaying loops.
 */
#include "tests/support/SocketRelay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harvina::testing {
namespace {

constexpr int kPollMs = 20;
constexpr size_t kChunk = 16384;

// Appends what is there within one poll slice: 1 read, 0 nothing yet, -1 closed or failed.
int ReceiveSome(int fd, std::string& data)
{
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kPollMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    char buffer[kChunk];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return -1;
    data.append(buffer, static_cast<size_t>(n));
    return 1;
}

} // namespace

int ConnectToLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The connect blocks on this socket; any failure closes it and gives -1.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool ReceiveUntil(int fd, std::string& data, std::string_view delimiter, size_t cap, const std::atomic<bool>& stopping)
{
    while (data.find(delimiter) == std::string::npos) {
        // The cap is checked before each read, so data can pass it by up to one 16384-byte chunk.
        if (stopping.load() || data.size() > cap || ReceiveSome(fd, data) < 0)
            return false;
    }
    return true;
}

bool ReceiveExactly(int fd, std::string& data, size_t count, const std::atomic<bool>& stopping)
{
    const size_t wanted = data.size() + count;
    while (data.size() < wanted) {
        if (stopping.load())
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        char buffer[kChunk];
        // Each read is limited to the bytes still wanted, so nothing beyond count is taken from
        // the socket.
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, wanted - data.size()), 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void RelayBothWays(int a, int b, const std::atomic<bool>& stopping)
{
    while (!stopping.load()) {
        pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        if (poll(p, 2, kPollMs) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are read too, so a closed or failed side makes recv return zero
            // or less and ends the relay.
            if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[kChunk];
            const ssize_t n = recv(p[i].fd, buffer, sizeof buffer, 0);
            // Returns when either side closes or a forwarding send fails, leaving both sockets for
            // the caller to close.
            if (n <= 0 || !SendAll(i == 0 ? b : a, std::string_view(buffer, static_cast<size_t>(n))))
                return;
        }
    }
}

} // namespace harvina::testing
