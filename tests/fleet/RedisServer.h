/*
 * Runs a real redis-server as a child process on a loopback port, for tests that need a live
 * server they can stop and restart. FreeLoopbackPort picks the port once, at construction, and
 * every later Start reuses it along with the same temporary folder, so append-only data survives a
 * Restart. Start forks and execs redis-server, then polls with plain TCP connects until it listens
 * or exits. Stop sends SIGTERM and escalates to SIGKILL. The destructor calls Stop, so the process
 * ends with the object.
 */
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace harvina::test {

// A port on 127.0.0.1 that was free a moment ago.
inline int FreeLoopbackPort()
{
    // Binds to port 0 so the kernel picks a free port, then reads it back with getsockname.
    // Returns 0 if either call fails. The port is released on close, so another process may take
    // it before redis-server binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

struct RedisServerOptions {
    bool appendOnly = false;
    std::string password;
    // TLS only, on the server's one port, with this certificate and key.
    std::string tlsCertFile;
    std::string tlsKeyFile;
};

// redis-server on a free loopback port with its data in a temporary folder,
// started by the test and stopped by its process id.
class RedisServer {
public:
    using Options = RedisServerOptions;

    // folder_ is declared first, so it is constructed before Start runs in this body.
    explicit RedisServer(Options options = {}) : options_(std::move(options)), port_(FreeLoopbackPort()) { Start(); }
    ~RedisServer() { Stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // True once fork has returned a pid, until Stop, or an early exit seen by Start, sets it back
    // to -1.
    [[nodiscard]] bool Running() const { return pid_ > 0; }
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string Url() const
    {
        // No database part; tests append "/n" themselves.
        const std::string scheme = options_.tlsCertFile.empty() ? "redis://" : "rediss://";
        const std::string credentials = options_.password.empty() ? "" : ":" + options_.password + "@";
        return scheme + credentials + "127.0.0.1:" + std::to_string(port_);
    }
    [[nodiscard]] std::string Log() const { return ReadFile(folder_ / "redis.log"); }

    // Starts it and waits (bounded) until it accepts connections.
    bool Start()
    {
        // --save "" turns off snapshots. --daemonize no keeps redis-server as this child, so pid_
        // is the pid that kill and waitpid act on.
        std::vector<std::string> args{"redis-server", "--bind", "127.0.0.1", "--dir", folder_.Path(),
                                      "--logfile", folder_ / "redis.log", "--save", "", "--daemonize", "no",
                                      "--appendonly", options_.appendOnly ? "yes" : "no"};
        if (options_.tlsCertFile.empty()) {
            args.insert(args.end(), {"--port", std::to_string(port_)});
        } else {
            // Port 0 turns off the plain listener, and --tls-auth-clients no lets clients connect
            // without a certificate.
            args.insert(args.end(), {"--port", "0", "--tls-port", std::to_string(port_), "--tls-cert-file",
                                     options_.tlsCertFile, "--tls-key-file", options_.tlsKeyFile,
                                     "--tls-auth-clients", "no"});
        }
        if (!options_.password.empty())
            args.insert(args.end(), {"--requirepass", options_.password});
        // These pointers point into args, which stays alive in this scope through execvp.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        // In the child, stdin and stdout go to /dev/null while stderr is kept; if execvp fails,
        // the child exits with 127.
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::execvp("redis-server", argv.data());
            ::_exit(127);
        }
        // Up to 200 tries 50 ms apart, about 10 s. If the child exits first, for example because
        // exec failed, pid_ is reset and Start returns false.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (Accepts())
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static RedisServerOptions WithPassword(std::string password)
    {
        RedisServerOptions options;
        options.password = std::move(password);
        return options;
    }
    static RedisServerOptions AppendOnly()
    {
        RedisServerOptions options;
        options.appendOnly = true;
        return options;
    }
    static RedisServerOptions Tls(std::string cert, std::string key)
    {
        RedisServerOptions options;
        options.tlsCertFile = std::move(cert);
        options.tlsKeyFile = std::move(key);
        return options;
    }

    // SIGTERM: the server writes its append-only file and ends.
    void Stop()
    {
        // Returns at once if the server is not running, so the destructor after an explicit Stop
        // does nothing.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        // Waits about 10 s for a clean exit, then sends SIGKILL and reaps the process with a
        // blocking waitpid.
        for (int attempt = 0; attempt < 200; ++attempt) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    bool Restart(std::chrono::milliseconds down = {})
    {
        Stop();
        // With the default zero duration this returns at once, and the server comes back on the
        // same port and folder.
        std::this_thread::sleep_for(down);
        return Start();
    }

private:
    bool Accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        // Only the TCP connect is tried, with no handshake, so this also works against the TLS
        // port.
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    TempFolder folder_;
    Options options_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace harvina::test
