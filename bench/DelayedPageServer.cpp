/*
 * Serves HTTP/1.1 on a loopback port from a pool of threads blocked in accept4 on one listening
 * socket. Each thread reads a request head, answers it, closes the connection and accepts again.
 * The constructor prebuilds one response per page, binds and starts the threads. The destructor
 * shuts the listener down so the threads leave Serve, then joins them. Answer dispatches on the
 * path: /endless/ streams filler, /bomb/ sends a shared gzip body, and anything else waits the
 * delay and sends a prepared page.
 */
#include "bench/DelayedPageServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <zlib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBacklog = 1024;
// recv reads up to 4096 bytes at a time, so a head may exceed this by up to 4095 bytes before the
// loop stops.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

// 256 MiB of zeros, fed to deflate in 1 MiB chunks, so the loop runs 256 rounds.
constexpr std::size_t kBombInflatedBytes = std::size_t{256} << 20;

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL turns a hung-up peer into an
// EPIPE failure instead of SIGPIPE, which is how SendEndless stops.
bool SendAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// kBombInflatedBytes of zeros as one gzip member, made once for all connections.
const std::string& GzipBomb()
{
    static std::once_flag once;
    static std::string bomb;
    // Server threads asking at once wait for the one that builds. If deflateInit2 fails, the
    // lambda still returns normally, so the flag is set and bomb stays empty.
    std::call_once(once, [] {
        z_stream stream{};
        // windowBits 15 + 16 makes zlib write a gzip header and trailer instead of a zlib wrapper.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        const std::string zeros(1 << 20, '\0');
        std::string out(1 << 16, '\0');
        for (std::size_t fed = 0; fed < kBombInflatedBytes;) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(zeros.size());
            fed += zeros.size();
            const int flush = fed >= kBombInflatedBytes ? Z_FINISH : Z_NO_FLUSH;
            int status = Z_OK;
            // Drains until deflate leaves room in out, and on the last chunk until Z_STREAM_END,
            // so the trailer is written.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(out.data());
                stream.avail_out = static_cast<uInt>(out.size());
                status = deflate(&stream, flush);
                bomb.append(out.data(), out.size() - stream.avail_out);
            } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        }
        deflateEnd(&stream);
    });
    return bomb;
}

} // namespace

DelayedPageServer::DelayedPageServer(std::vector<std::string> pages, std::chrono::milliseconds delay, int threads)
    : delay_(delay)
{
    for (const std::string& page : pages)
        responses_.push_back("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets bind choose a free port, which getsockname reads back. If bind or listen fails,
    // port_ stays 0 and no thread starts.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, kBacklog) != 0)
        return;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Serve(); });
}

DelayedPageServer::~DelayedPageServer()
{
    // Wakes every thread blocked in accept.
    ::shutdown(listener_, SHUT_RDWR);
    for (std::thread& thread : threads_)
        thread.join();
    ::close(listener_);
}

void DelayedPageServer::Serve()
{
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        Answer(connection);
        ::close(connection);
    }
}

void DelayedPageServer::Answer(int connection)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    if (request.compare(0, 13, "GET /endless/") == 0)
        return SendEndless(connection);
    if (request.compare(0, 10, "GET /bomb/") == 0)
        return SendBomb(connection);
    // "GET /page/N HTTP/1.1": N picks one of the prepared pages.
    const std::size_t at = request.find("/page/");
    // E.g. "GET /page/37 HTTP/1.1": strtoul stops at the space, and with 16 pages 37 % 16 = 5 is
    // sent. Without /page/, page 0 is sent.
    const std::size_t n = at == std::string::npos ? 0 : std::strtoul(request.c_str() + at + 6, nullptr, 10);
    std::this_thread::sleep_for(delay_);
    SendAll(connection, responses_[n % responses_.size()]);
}

void DelayedPageServer::SendEndless(int connection)
{
    // No Content-Length, so the body ends only when the connection closes.
    if (!SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n<html><body>\n"))
        return;
    std::string block;
    while (block.size() < 64 * 1024)
        block += "<p>endless filler text without any address in it</p>\n";
    // Until the client hangs up (at its body cap).
    while (SendAll(connection, block)) {
    }
}

void DelayedPageServer::SendBomb(int connection)
{
    const std::string& bomb = GzipBomb();
    SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: " +
                            std::to_string(bomb.size()) + "\r\nConnection: close\r\n\r\n");
    SendAll(connection, bomb);
}
