#include "cli/DemoHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

namespace harvina {
namespace {

// Waits until `fd` is ready for `events`; false after `timeoutMs` or on error.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    // Only a poll reporting this descriptor with one of the asked events counts. A timeout (0), an
    // error (-1) or only POLLERR/POLLHUP gives false.
    return ::poll(&entry, 1, timeoutMs) == 1 && (entry.revents & events) != 0;
}

bool SendAll(int fd, std::string_view bytes, int timeoutMs)
{
    while (!bytes.empty()) {
        if (!WaitFor(fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL keeps a client that hung up from raising SIGPIPE; the send then fails and
        // the loop stops. A partial send continues from where it stopped.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string Response(std::string_view status, const DemoHttpServer::Page& page)
{
    // Content-Length and "Connection: close" tell the client where the body ends and that no
    // second request is served.
    std::string head = "HTTP/1.1 ";
    head.append(status).append("\r\nContent-Type: ").append(page.contentType);
    if (!page.contentEncoding.empty())
        head.append("\r\nContent-Encoding: ").append(page.contentEncoding);
    head.append("\r\nContent-Length: ").append(std::to_string(page.body.size()));
    head.append("\r\nConnection: close\r\n\r\n");
    return head + page.body;
}

DemoHttpServer::Page Plain(std::string text)
{
    return {"text/plain; charset=utf-8", {}, std::move(text)};
}

} // namespace

// Only a started server has a thread to wake. Writing to the pipe makes Serve's poll return, and
// join waits for any response in progress.
DemoHttpServer::~DemoHttpServer()
{
    if (thread_.joinable()) {
        const char wake = 1;
        (void)!::write(wakeWrite_.get(), &wake, 1);
        thread_.join();
    }
}

void DemoHttpServer::Add(const std::string& path, Page page)
{
    // A later Add for the same path replaces the page. The serving thread reads pages_ without a
    // lock.
    pages_[path] = std::move(page);
}

bool DemoHttpServer::Start()
{
    listener_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener_.valid())
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed port lets bind pick a free port; getsockname then reports which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    constexpr int kBacklog = 64;
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.get(), kBacklog) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0)
        return false;
    wakeRead_.Reset(wake[0]);
    wakeWrite_.Reset(wake[1]);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void DemoHttpServer::Serve()
{
    for (;;) {
        pollfd entries[2] = {{listener_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
        // A failed or interrupted poll is simply retried. The wake pipe is checked before the
        // listener, so shutdown wins over a waiting connection.
        if (::poll(entries, 2, -1) < 0)
            continue;
        if (entries[1].revents != 0)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        // The UniqueFd closes the connection at the end of each pass, after its single response.
        UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.valid())
            Answer(connection.get());
    }
}

void DemoHttpServer::Answer(int connection)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole head, so a client sending a byte at a time still gets at most
    // 5 seconds in all.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !WaitFor(connection, POLLIN, static_cast<int>(left)))
            return;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(got));
        // The cap is checked after each read, so the head can pass 16 KiB by up to one 4096-byte
        // read before the 431 is sent.
        if (head.size() > kMaxRequestBytes) {
            (void)SendAll(connection, Response("431 Request Header Fields Too Large", Plain("too large\n")),
                          kRequestTimeoutMs);
            return;
        }
    }

    // "GET /path?query HTTP/1.1"
    const std::string_view line(head.data(), head.find("\r\n"));
    // Only the request line is parsed: the method and target are split at its first two spaces,
    // and headers are ignored.
    const std::size_t firstSpace = line.find(' ');
    const std::size_t secondSpace = line.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
        (void)SendAll(connection, Response("400 Bad Request", Plain("bad request\n")), kRequestTimeoutMs);
        return;
    }
    if (line.substr(0, firstSpace) != "GET") {
        (void)SendAll(connection, Response("405 Method Not Allowed", Plain("GET only\n")), kRequestTimeoutMs);
        return;
    }
    std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The query is dropped and the path is matched exactly, so "/index.html?x=1" finds
    // "/index.html".
    target = target.substr(0, target.find('?'));
    const auto page = pages_.find(std::string(target));
    if (page == pages_.end()) {
        (void)SendAll(connection, Response("404 Not Found", Plain("not found\n")), kRequestTimeoutMs);
        return;
    }
    (void)SendAll(connection, Response("200 OK", page->second), kRequestTimeoutMs);
}

} // namespace harvina
