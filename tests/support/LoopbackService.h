#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace harvina::testing {

// A TCP service on 127.0.0.1 at a port the system picks: every accepted connection
// is handed to the handler on a thread of its own, which closes it afterwards. All
// threads are joined when the service goes; handlers watch `stopping` to end early.
class LoopbackService {
public:
    using Handler = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit LoopbackService(Handler handler);
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    [[nodiscard]] int Port() const { return port_; }

private:
    void AcceptLoop();

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace harvina::testing
