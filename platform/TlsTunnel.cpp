/*
 * Opens a TCP connection within a deadline, completes a non-blocking TLS client handshake on it,
 * then bridges a local socket pair to the TLS stream on a pump thread. Open calls ConnectTcp,
 * fills the private Tls holder with the context and connection, loops SSL_connect with poll until
 * it succeeds or the deadline passes, and only then creates the socket pair and the wake pipe and
 * starts Pump. Pump moves clear bytes between the pump end and SSL_write/SSL_read, and polls only
 * when a round moved nothing. The destructor writes one byte to the wake pipe and joins, so the
 * thread never outlives the descriptors and SSL objects it uses.
 */
#include "platform/TlsTunnel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/RedisUrl.h"

namespace harvina {

namespace {

struct SslCtxFree {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

using Clock = std::chrono::steady_clock;

// A passed deadline gives 0, so poll returns at once instead of getting a negative timeout, which
// would mean waiting forever.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Keeps the existing status flags; false when either fcntl call fails.
bool SetNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The reason OpenSSL's queue holds, or the verification result.
std::string SslReason(SSL* ssl)
{
    // With a connection, a verification result other than X509_V_OK is reported before anything in
    // the error queue.
    if (ssl) {
        const long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK)
            return std::string("certificate: ") + X509_verify_cert_error_string(verify);
    }
    // Takes the earliest queued error and clears the rest, so a later failure on this thread does
    // not report a stale reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "handshake failed";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool IsIpLiteral(const std::string& host)
{
    // Sized for in6_addr, the larger of the two results, so either parse fits.
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

} // namespace

// ssl is declared after ctx, so it is destroyed first and SSL_free runs before SSL_CTX_free.
struct TlsTunnel::Tls {
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx;
    std::unique_ptr<SSL, SslFree> ssl;
};

// One deadline covers every resolved address, tried in order. If the first address uses the whole
// timeout, the next ones get a poll timeout of 0. `error` ends with the reason of the last address
// that failed.
UniqueFd ConnectTcp(const std::string& host, int port, std::chrono::milliseconds timeout, std::string& error)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0) {
        error = ::gai_strerror(resolved);
        return {};
    }
    const std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);
    // Left in place only when the address list is empty.
    error = "no address";
    for (addrinfo* a = addresses.get(); a; a = a->ai_next) {
        UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (!fd.valid() || !SetNonBlocking(fd.get())) {
            error = std::strerror(errno);
            continue;
        }
        // A non-blocking connect normally reports EINPROGRESS; its completion is awaited below as
        // writability.
        if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::strerror(errno);
            continue;
        }
        pollfd wait{fd.get(), POLLOUT, 0};
        const int ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
        int socketError = 0;
        socklen_t length = sizeof socketError;
        // 0 is a timeout and a negative value a poll error; either way the next address is tried.
        if (ready <= 0) {
            error = "connection timed out";
            continue;
        }
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &socketError, &length);
        if (socketError != 0) {
            error = std::strerror(socketError);
            continue;
        }
        error.clear();
        // The socket stays non-blocking, which the handshake loop and Pump rely on.
        return fd;
    }
    return {};
}

TlsTunnel::TlsTunnel() : tls_(std::make_unique<Tls>()) {}

TlsTunnel::~TlsTunnel()
{
    // Not joinable when Open failed before starting the thread. The wake byte makes Pump's poll
    // report fds[0] and leave its loop.
    if (pump_.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite_.get(), &wake, 1);
        pump_.join();
    }
}

TlsTunnel::Opened TlsTunnel::Open(const RedisUrl& url, std::chrono::milliseconds timeout)
{
    Opened opened;
    // Taken before connecting, so the handshake gets only what the connect left of `timeout`: 2000
    // ms with 1500 ms spent connecting leaves 500 ms.
    const Clock::time_point deadline = Clock::now() + timeout;
    // Plain new, because make_unique cannot reach the private constructor.
    std::unique_ptr<TlsTunnel> tunnel(new TlsTunnel());

    tunnel->network_ = ConnectTcp(url.host, url.port, timeout, opened.detail);
    if (!tunnel->network_.valid()) {
        opened.error = RedisError::CannotConnect;
        return opened;
    }

    Tls& tls = *tunnel->tls_;
    tls.ctx.reset(SSL_CTX_new(TLS_client_method()));
    if (!tls.ctx) {
        opened.error = RedisError::Tls;
        opened.detail = SslReason(nullptr);
        return opened;
    }
    SSL_CTX_set_min_proto_version(tls.ctx.get(), TLS1_2_VERSION);
    if (url.verifyPeer) {
        SSL_CTX_set_verify(tls.ctx.get(), SSL_VERIFY_PEER, nullptr);
        // An empty caFile means the default certificate store.
        const int loaded = url.caFile.empty()
                               ? SSL_CTX_set_default_verify_paths(tls.ctx.get())
                               : SSL_CTX_load_verify_locations(tls.ctx.get(), url.caFile.c_str(), nullptr);
        if (loaded != 1) {
            opened.error = RedisError::Tls;
            opened.detail = "cannot load the CA file " + url.caFile;
            return opened;
        }
    }
    tls.ssl.reset(SSL_new(tls.ctx.get()));
    if (!tls.ssl || SSL_set_fd(tls.ssl.get(), tunnel->network_.get()) != 1) {
        opened.error = RedisError::Tls;
        opened.detail = SslReason(nullptr);
        return opened;
    }
    // Partial writes let SSL_write report part of the buffer written, which Pump shifts out with
    // memmove.
    SSL_set_mode(tls.ssl.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const bool ipLiteral = IsIpLiteral(url.host);
    // SNI carries host names only, not IP addresses.
    if (!ipLiteral)
        SSL_set_tlsext_host_name(tls.ssl.get(), url.host.c_str());
    if (url.verifyPeer) {
        // SSL_VERIFY_PEER checks the chain; this adds the check of the certificate against the
        // host name or IP address.
        X509_VERIFY_PARAM* param = SSL_get0_param(tls.ssl.get());
        if (ipLiteral)
            X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str());
        else
            X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), 0);
    }

    // Each WANT_READ or WANT_WRITE waits for that readiness with the remaining time; any other
    // error ends the handshake with SslReason's text.
    for (;;) {
        const int result = SSL_connect(tls.ssl.get());
        if (result == 1)
            break;
        const int error = SSL_get_error(tls.ssl.get(), result);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ)
            events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE)
            events = POLLOUT;
        if (events == 0) {
            opened.error = RedisError::Tls;
            opened.detail = SslReason(tls.ssl.get());
            return opened;
        }
        pollfd wait{tunnel->network_.get(), events, 0};
        // A poll error and a timeout are both reported as a timeout.
        if (::poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) {
            opened.error = RedisError::Tls;
            opened.detail = "handshake timed out";
            return opened;
        }
    }

    int pair[2];
    int wake[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        opened.error = RedisError::CannotConnect;
        opened.detail = std::strerror(errno);
        return opened;
    }
    // pair[0] goes to the caller, pair[1] stays with the pump.
    opened.clientEnd.Reset(pair[0]);
    tunnel->pumpEnd_.Reset(pair[1]);
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        opened.error = RedisError::CannotConnect;
        opened.detail = std::strerror(errno);
        // On failure the caller gets no client end, since no pump would serve it.
        opened.clientEnd.Reset();
        return opened;
    }
    tunnel->wakeRead_.Reset(wake[0]);
    tunnel->wakeWrite_.Reset(wake[1]);
    // Only the pump's end is made non-blocking; the client end keeps its default mode.
    SetNonBlocking(tunnel->pumpEnd_.get());
    // The thread keeps the raw pointer; moving the unique_ptr into `opened` leaves the object
    // where it is.
    TlsTunnel* raw = tunnel.get();
    tunnel->pump_ = std::thread([raw] { raw->Pump(); });
    opened.tunnel = std::move(tunnel);
    return opened;
}

void TlsTunnel::Pump()
{
    SSL* ssl = tls_->ssl.get();
    const int local = pumpEnd_.get();
    const int network = network_.get();
    // Clear bytes from the client on their way out, and from the server on
    // their way in; each holds at most kBufferBytes.
    std::unique_ptr<char[]> up(new char[kBufferBytes]);
    std::unique_ptr<char[]> down(new char[kBufferBytes]);
    std::size_t upLength = 0;
    std::size_t downStart = 0;
    std::size_t downEnd = 0;
    bool writeWantsRead = false;
    bool readWantsWrite = false;

    for (;;) {
        bool progress = false;
        // Reads only while the up buffer has room; 0 means the client closed its end.
        if (upLength < kBufferBytes) {
            const ssize_t n = ::read(local, up.get() + upLength, kBufferBytes - upLength);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (n > 0) {
                upLength += static_cast<std::size_t>(n);
                progress = true;
            }
        }
        // Reset each round, so the poll below reflects only this round's SSL results.
        writeWantsRead = false;
        if (upLength > 0) {
            const int n = SSL_write(ssl, up.get(), static_cast<int>(upLength));
            if (n > 0) {
                std::memmove(up.get(), up.get() + n, upLength - static_cast<std::size_t>(n));
                upLength -= static_cast<std::size_t>(n);
                progress = true;
            } else {
                const int error = SSL_get_error(ssl, n);
                // A write that needs incoming TLS data waits for the network to be readable, not
                // writable.
                if (error == SSL_ERROR_WANT_READ)
                    writeWantsRead = true;
                else if (error != SSL_ERROR_WANT_WRITE)
                    break;
            }
        }
        readWantsWrite = false;
        // Reads only into an empty down buffer, so undelivered bytes are never overwritten.
        if (downEnd == 0) {
            const int n = SSL_read(ssl, down.get(), static_cast<int>(kBufferBytes));
            if (n > 0) {
                downStart = 0;
                downEnd = static_cast<std::size_t>(n);
                progress = true;
            } else {
                const int error = SSL_get_error(ssl, n);
                if (error == SSL_ERROR_WANT_WRITE)
                    readWantsWrite = true;
                else if (error != SSL_ERROR_WANT_READ)
                    break;
            }
        }
        if (downEnd > downStart) {
            // MSG_NOSIGNAL turns a closed client end into an EPIPE error and a loop exit rather
            // than SIGPIPE.
            const ssize_t n = ::send(local, down.get() + downStart, downEnd - downStart, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (n > 0) {
                downStart += static_cast<std::size_t>(n);
                // Back to 0 so the next SSL_read can fill the whole buffer.
                if (downStart == downEnd)
                    downStart = downEnd = 0;
                progress = true;
            }
        }
        // Any step that moved bytes makes the loop try all steps again before blocking.
        if (progress)
            continue;

        // fds[0] is the wake pipe; the local end waits for room or for pending bytes, and the
        // network for what SSL asked.
        pollfd fds[3] = {{wakeRead_.get(), POLLIN, 0}, {local, 0, 0}, {network, 0, 0}};
        if (upLength < kBufferBytes)
            fds[1].events |= POLLIN;
        if (downEnd > downStart)
            fds[1].events |= POLLOUT;
        // Readable is needed while SSL_read is waiting for data or SSL_write wants to read.
        if (downEnd == 0 || writeWantsRead)
            fds[2].events |= POLLIN;
        // Writable is needed for up bytes whose SSL_write wanted to write, or when SSL_read wants
        // to write.
        if ((upLength > 0 && !writeWantsRead) || readWantsWrite)
            fds[2].events |= POLLOUT;
        // No timeout: only activity or the wake byte resume the loop.
        if (::poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
    }
    // The client sees the end of its stream at once, also while it waits for a reply.
    ::shutdown(local, SHUT_RDWR);
    // Leaves this thread's OpenSSL error queue empty as it ends.
    ERR_clear_error();
}

} // namespace harvina
