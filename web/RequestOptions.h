#pragma once

#include "platform/CurlTransfer.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harvina {

// Ranges of the request options, and their defaults.
inline constexpr double kDefaultTimeoutSeconds = 60.0; // the page worker's fetch limit
inline constexpr double kMinTimeoutSeconds = 1.0;
inline constexpr double kMaxTimeoutSeconds = 86400.0;
inline constexpr int kMaxRetries = 10;
inline constexpr std::chrono::milliseconds kDefaultRetryDelay{1000};
inline constexpr std::chrono::milliseconds kDefaultRetryDelayCap{30000};
inline constexpr std::chrono::milliseconds kMaxRetryDelayCap{600000};
inline constexpr double kMaxPagesPerSecond = 1000.0;
inline constexpr size_t kMinBodyCapBytes = 1;
inline constexpr size_t kMaxHeaderLines = 100;
inline constexpr size_t kMaxHeaderLineBytes = 8192;
inline constexpr size_t kMaxProxyUrlBytes = 2048;

// How the fetches of one job are made, shared by both programs. Left as
// constructed, a fetch is exactly the page worker's plain fetch. Texts are local
// text, sent as they are.
struct RequestOptions {
    // "scheme://[user:password@]host[:port]" with http, https, socks5 or socks5h
    // (no scheme: http); empty: none given.
    std::string proxy;
    // With no proxy given: the standard http_proxy, https_proxy and no_proxy
    // variables (and all_proxy), as curl reads them. Off: the environment is ignored.
    bool useEnvironmentProxy = false;
    std::string userAgent;            // empty: the request path's own
    std::vector<std::string> headers; // "Name: value" lines, over the request path's own;
                                      // "Name:" with no value removes that header
    double timeoutSeconds = kDefaultTimeoutSeconds;
    // Further attempts after a connection failure, a broken response, 429 or 5xx.
    int retries = 0;
    // The wait before the first retry, doubled for each one after it, never above
    // retryDelayCap; a Retry-After of the response replaces it, within the cap too.
    std::chrono::milliseconds retryDelay = kDefaultRetryDelay;
    std::chrono::milliseconds retryDelayCap = kDefaultRetryDelayCap;
    double pagesPerSecond = 0; // across the whole job, by its FetchPacer; 0: unlimited
    size_t maxBodyBytes = kMaxBodyBytes; // and the inflated body's cap alike
};

// What is wrong with a request option.
enum class RequestOptionError {
    None,
    ProxyScheme,      // a scheme other than http, https, socks5 or socks5h
    ProxyAddress,     // no host, a port that is not 1..65535, blanks or controls, too long
    HeaderLineBreak,  // CR or LF inside a header line
    HeaderNoColon,    // not "Name: value"
    HeaderName,       // an empty name, or one with characters a header name cannot hold
    HeaderTooLong,    // a line over kMaxHeaderLineBytes
    TooManyHeaders,   // more than kMaxHeaderLines
    UserAgentLineBreak,
    Timeout,          // outside kMinTimeoutSeconds..kMaxTimeoutSeconds
    Retries,          // outside 0..kMaxRetries
    RetryDelay,       // negative, above the cap, or a cap above kMaxRetryDelayCap
    Rate,             // not 0 and outside (0, kMaxPagesPerSecond]
    MaxBody,          // outside kMinBodyCapBytes..kHardMaxBodyBytes
};

// The first fault of a set of options; `headerIndex` names the header line at fault.
struct RequestOptionsCheck {
    RequestOptionError error = RequestOptionError::None;
    size_t headerIndex = 0;
    [[nodiscard]] bool Ok() const { return error == RequestOptionError::None; }
};

[[nodiscard]] RequestOptionsCheck ValidateRequestOptions(const RequestOptions& options);
// One "Name: value" line as a -H option gives it.
[[nodiscard]] RequestOptionError CheckHeaderLine(std::string_view line);
[[nodiscard]] RequestOptionError CheckProxyUrl(std::string_view proxy);

} // namespace harvina
