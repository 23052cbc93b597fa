/*
 * Listens on loopback, accepts connections on one thread and runs the handler for each on its own
 * thread, which then closes the socket. Destruction sets stopping_, joins the acceptor first so no
 * thread is added, then joins every connection thread before closing the listener.
 */
#include "tests/support/LoopbackService.h"

#include "tests/support/LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harvina::testing {
namespace {

constexpr int kPollMs = 20;
constexpr int kBacklog = 64;

} // namespace

LoopbackService::LoopbackService(Handler handler) : handler_(std::move(handler))
{
    const LoopbackListener listener = ListenOnLoopback(kBacklog);
    listenFd_ = listener.fd;
    port_ = listener.port;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackService::~LoopbackService()
{
    stopping_.store(true);
    acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& connection : connections)
        connection.join();
    close(listenFd_);
}

void LoopbackService::AcceptLoop()
{
    while (!stopping_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms poll lets the loop notice stopping_ instead of blocking in accept.
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            handler_(fd, stopping_);
            close(fd);
        });
    }
}

} // namespace harvina::testing
