#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/UniqueFd.h"

namespace harvina {

// The demo site's web server: 127.0.0.1 only, one thread, fixed pages by path,
// GET only, one request per connection. Requests are read up to a cap and
// within a time limit, so a stray client cannot hold it or fill its memory.
class DemoHttpServer {
public:
    struct Page {
        std::string contentType;
        std::string contentEncoding; // empty: none
        std::string body;
    };

    // A request head longer than this is refused; one slower than the limit is dropped.
    static constexpr std::size_t kMaxRequestBytes = 16 * 1024;
    static constexpr int kRequestTimeoutMs = 5000;

    DemoHttpServer() = default;
    ~DemoHttpServer();
    DemoHttpServer(const DemoHttpServer&) = delete;
    DemoHttpServer& operator=(const DemoHttpServer&) = delete;

    // Before Start: the page served at `path` ("/index.html").
    void Add(const std::string& path, Page page);
    // Listens on a free port of 127.0.0.1 and starts serving; false when it cannot.
    bool Start();
    [[nodiscard]] int Port() const { return port_; }

private:
    void Serve();
    void Answer(int connection);

    std::map<std::string, Page> pages_;
    UniqueFd listener_;
    UniqueFd wakeRead_;  // the destructor writes to wakeWrite_ to end Serve
    UniqueFd wakeWrite_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace harvina
