#pragma once

#include "platform/FetchReport.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvina {

class LargePagePass;

// Hard caps shared by both request paths. kMaxBodyBytes is the body cap unless a
// transfer is given another one, which is never above kHardMaxBodyBytes.
inline constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;
inline constexpr size_t kHardMaxBodyBytes = 1024u * 1024u * 1024u;
inline constexpr size_t kMaxHeaderBlockBytes = 1024u * 1024u;
inline constexpr long kMaxRedirects = 10;
// Longest single sleep of a transfer loop, so that cancellation and inactivity
// limits are noticed promptly.
inline constexpr int kTransferPollMs = 50;

// Limits of one transfer in milliseconds; 0 or less means none.
struct TransferLimits {
    int resolveMs = 0;
    int connectMs = 0;
    int sendMs = 0;    // inactivity while the request body goes out
    int receiveMs = 0; // inactivity while waiting for or reading the response
};

// What a finished transfer left behind. The header lines are those of the last
// response (redirect and interim responses are dropped), without their CR LF.
struct TransferResult {
    bool complete = false;  // the response arrived whole, or was cut at the body cap
    bool truncated = false; // the body reached the body cap
    FetchOutcome outcome = FetchOutcome::BrokenResponse;
    std::string finalUrl;   // the last URL asked for, after redirects
    std::optional<std::chrono::seconds> retryAfter;
    long status = 0;
    std::string statusLine;
    std::vector<std::string> headerLines;
    std::string body;
};

enum class TransferState { Idle, Running, Finished };

// One HTTP exchange over libcurl, driven on the caller's thread. Only http and https
// are spoken (redirects included), TLS peers are verified, no proxy is taken from the
// environment, and no Accept-Encoding is sent unless given as a header. Cookies set
// during a redirect chain are kept in memory for that chain only.
class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Set-up, before Start.
    void SetMethod(std::string_view method);
    // A local-text address, sent in its wire form (see WireUrl.h); one that cannot
    // be sent makes the transfer finish at Start with the reason as its outcome.
    void SetUrl(std::string_view url);
    // "Name: value" lines; an empty value is sent as an empty header. A Referer is
    // sent in its wire form; Cookie values go in one line with the cookies that
    // responses of the redirect chain set.
    void SetHeaders(const std::vector<std::pair<std::string, std::string>>& headers);
    void SetBody(std::string body);
    void SetUserAgent(std::string_view agent);
    void SetLimits(const TransferLimits& limits) { limits_ = limits; }
    void SetFollowRedirects(bool follow);
    // Empty server: a direct connection.
    void SetProxy(std::string_view server, std::string_view bypass = {});
    // The proxy the environment names for the address's scheme, bypassed for the
    // hosts of no_proxy: libcurl reads the variables as curl does.
    void UseEnvironmentProxy();
    void SetProxyCredentials(std::string_view user, std::string_view password);
    void SetServerCredentials(std::string_view user, std::string_view password);
    void SetClientCertificate(std::string_view path);
    // Bytes of body kept; held within 1 and kHardMaxBodyBytes.
    void SetBodyCap(size_t bytes);
    // A body that grows large waits for the page's place first (not owned; none:
    // no wait). A wait that outlasts the run's deadline ends the transfer as timed out.
    void SetLargePagePass(LargePagePass* pass) { largePage_ = pass; }

    void Start();
    // Drives the transfer until it finishes or `deadline` passes; true when finished.
    bool RunUntil(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancelled = nullptr);
    bool RunToEnd(const std::atomic<bool>* cancelled = nullptr);
    // Stops a running transfer; the result is then incomplete.
    void Cancel();

    [[nodiscard]] TransferState State() const { return state_; }
    // Valid once finished; a failed transfer keeps what arrived but is not complete.
    [[nodiscard]] const TransferResult& Result() const { return result_; }
    [[nodiscard]] TransferResult TakeResult() { return std::move(result_); }
    // The body alone, leaving the rest of the result as it is.
    [[nodiscard]] std::string TakeBody() { return std::move(result_.body); }

private:
    struct Handles;
    struct Callbacks;
    friend struct Callbacks;
    void Finish(int code);
    bool InactivityExpired(std::chrono::steady_clock::time_point now) const;
    int WaitBudgetMs(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point deadline) const;

    std::unique_ptr<Handles> handles_;
    TransferLimits limits_;
    FetchOutcome refusal_ = FetchOutcome::BadAddress;
    TransferState state_ = TransferState::Idle;
    TransferResult result_;
    std::string body_;
    size_t bodyCap_ = kMaxBodyBytes;
    LargePagePass* largePage_ = nullptr;
    // Of the current run, for a body that waits for its place.
    std::chrono::steady_clock::time_point runDeadline_ = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* runCancelled_ = nullptr;
    bool placeRefused_ = false;
    size_t headerBytes_ = 0;
    bool headersOverflow_ = false;
    bool connected_ = false;
    bool uploading_ = false;
    long long lastDown_ = 0;
    long long lastUp_ = 0;
    std::chrono::steady_clock::time_point lastActivity_{};
};

} // namespace harvina
