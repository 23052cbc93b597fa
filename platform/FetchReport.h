#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace harvina {

// What became of one fetch. Every value but Ok says why the page may hold no text;
// HttpError and TooLarge still come with whatever body arrived.
enum class FetchOutcome {
    Ok,               // a final response arrived whole (status 1xx to 3xx)
    HttpError,        // the final response has status 400 or above; its body is kept
    NotHttp,          // the address, or a redirect, names a scheme other than http or https
    BadAddress,       // the address is not a usable URL (no host, a malformed port, ...)
    CannotResolve,    // the host name has no address, or is not a valid (international) name
    CannotConnect,    // refused, unreachable, or the proxy would not connect
    Tls,              // the TLS handshake or the certificate check failed
    TimedOut,         // a time limit of the fetch ran out
    TooLarge,         // the body, the inflated body or the header block reached its cap
    TooManyRedirects, // the redirect limit was reached
    BrokenResponse,   // the connection broke or the response was malformed
    Cancelled,        // the caller asked the fetch to stop
};

// The outcome of a fetch with what the last response said, where there was one.
struct FetchReport {
    FetchOutcome outcome = FetchOutcome::Ok;
    int status = 0;       // of the final response; 0 when none arrived
    std::string finalUrl; // where the last request went, after redirects, as sent
    std::optional<std::chrono::seconds> retryAfter; // the final response's Retry-After
};

// A stable ASCII name of an outcome, for machine-readable output (JSON, the
// counters of a shared store): "ok", "http_error", "not_http", "bad_address",
// "cannot_resolve", "cannot_connect", "tls", "timed_out", "too_large",
// "too_many_redirects", "broken_response", "cancelled".
[[nodiscard]] const char* OutcomeName(FetchOutcome outcome);

// The report of a fetch that got no response.
[[nodiscard]] inline FetchReport FailureReport(FetchOutcome outcome)
{
    FetchReport report;
    report.outcome = outcome;
    return report;
}

} // namespace harvina
