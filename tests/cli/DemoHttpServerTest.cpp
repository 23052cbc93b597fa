/*
 * Checks the demo HTTP server end to end over real loopback sockets. One gzip-labelled page is
 * added, the server starts on a port it reports, and each case sends raw request bytes through
 * Exchange, which connects, sends and reads until the server closes. Only the leading bytes of
 * each reply are compared, so a case fixes the status line and, for the served page, the headers
 * and body, while error bodies may vary.
 */
#include "cli/DemoHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace harvina {
namespace {

// Sends `request` to the server on 127.0.0.1 and returns all it answers.
std::string Exchange(int port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    // A refused connect leaves the reply empty, and the case's prefix check then fails with its
    // name.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        ssize_t got = 0;
        // The loop ends when recv returns 0 or fails; the server closes after each reply, as its
        // Connection: close header shows.
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return reply;
}

TEST(DemoHttpServer, ServesItsPagesAndRefusesTheRest)
{
    DemoHttpServer server;
    server.Add("/a.html", {"text/html; charset=utf-8", "gzip", "BODY"});
    ASSERT_TRUE(server.Start());
    ASSERT_GT(server.Port(), 0);

    struct Case {
        const char* name;
        std::string request;
        std::string replyStart;
    };
    // The last request has no blank line ending its head and is already longer than
    // kMaxRequestBytes, so the server must answer 431 before a head end arrives.
    const Case cases[] = {
        {"a page", "GET /a.html HTTP/1.1\r\nHost: x\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Encoding: gzip\r\n"
         "Content-Length: 4\r\nConnection: close\r\n\r\nBODY"},
        {"a query is not part of the path", "GET /a.html?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"an unknown path", "GET /b.html HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n"},
        {"GET only", "POST /a.html HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"no request line", "nonsense\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"a head without end past the cap",
         "GET /a.html HTTP/1.1\r\nX: " + std::string(DemoHttpServer::kMaxRequestBytes, 'x'),
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange(server.Port(), c.request);
        // The case name is printed with a failure, since all six cases share one assertion.
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.name;
    }
}

} // namespace
} // namespace harvina
