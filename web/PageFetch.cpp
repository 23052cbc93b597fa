/*
 * Fetches one page with retries. The transfer settings are built once from the request options.
 * Each attempt waits for the shared pacer's turn, checks the cancel flag, uses a fresh WebClient
 * on the chosen path and records its report. A failure that IsWorthRetrying accepts is retried
 * after a back-off while retries remain, and a cancel during the back-off returns the last answer.
 */
#include "web/PageFetch.h"

#include "platform/LocalString.h"
#include "platform/TransferOptions.h"
#include "web/CancellableWait.h"
#include "web/FetchPacer.h"
#include "web/WebClient.h"

#include <algorithm>

namespace harvina {
namespace {

constexpr int kTooManyRequests = 429;
constexpr int kFirstServerError = 500;
constexpr int kLastServerError = 599;

TransferOptions TransferOptionsFor(const RequestOptions& options, const std::atomic<bool>* cancelled,
                                   LargePagePass* largePage)
{
    TransferOptions transfer;
    // The user agent is placed ahead of the custom headers.
    if (!options.userAgent.empty())
        transfer.headers.emplace_back("User-Agent", options.userAgent);
    for (const std::string& line : options.headers) {
        const size_t colon = line.find(':');
        // Lines without a colon are skipped, and the name and value are trimmed of blanks.
        if (colon == std::string::npos)
            continue;
        transfer.headers.emplace_back(std::string(TrimBlanks(std::string_view(line).substr(0, colon))),
                                      std::string(TrimBlanks(std::string_view(line).substr(colon + 1))));
    }
    // An explicit proxy takes precedence over the environment's.
    if (!options.proxy.empty()) {
        transfer.proxyRule = ProxyRule::Given;
        transfer.proxy = options.proxy;
    } else if (options.useEnvironmentProxy) {
        transfer.proxyRule = ProxyRule::FromEnvironment;
    }
    transfer.bodyCap = std::clamp(options.maxBodyBytes, kMinBodyCapBytes, kHardMaxBodyBytes);
    transfer.cancelled = cancelled;
    transfer.largePage = largePage;
    return transfer;
}

// The wait before retry number `retry` (0 for the first): the doubled back-off, or
// the response's Retry-After, never above the cap.
std::chrono::milliseconds RetryDelay(const RequestOptions& options, int retry, const FetchReport& report)
{
    using std::chrono::milliseconds;
    const milliseconds cap = options.retryDelayCap;
    // A Retry-After of at least the cap in whole seconds gives the cap, so cap 30000 ms with
    // Retry-After 45 s waits 30000 ms.
    if (report.retryAfter)
        return *report.retryAfter >= std::chrono::duration_cast<std::chrono::seconds>(cap) ? cap
                                                                                         : milliseconds(*report.retryAfter);
    milliseconds delay = options.retryDelay;
    // For example, 500 ms, cap 8 s and retry 3 give 4000 ms; the loop stops once the cap is
    // reached, so the delay cannot keep growing.
    for (int i = 0; i < retry && delay < cap; ++i)
        delay *= 2;
    return std::min(delay, cap);
}

} // namespace

bool IsWorthRetrying(const FetchReport& report)
{
    switch (report.outcome) {
    case FetchOutcome::CannotConnect:
    case FetchOutcome::BrokenResponse:
        return true;
    case FetchOutcome::HttpError:
        // Only 429 and 5xx statuses are retried; other HTTP errors are final.
        return report.status == kTooManyRequests
               || (report.status >= kFirstServerError && report.status <= kLastServerError);
    default:
        return false;
    }
}

PageFetchResult FetchPage(std::string_view address, FetchPath path, const RequestOptions& options, FetchPacer* pacer,
                          const std::atomic<bool>* cancelled, LargePagePass* largePage)
{
    const TransferOptions transfer = TransferOptionsFor(options, cancelled, largePage);
    const int retries = std::clamp(options.retries, 0, kMaxRetries);
    PageFetchResult result;
    for (int attempt = 0;; ++attempt) {
        // Every attempt, retries included, takes a pacer turn; a cancel gives an empty text and a
        // Cancelled report.
        if ((pacer && !pacer->WaitTurn(cancelled)) || (cancelled && cancelled->load())) {
            result.text.clear();
            result.report = FailureReport(FetchOutcome::Cancelled);
            return result;
        }
        WebClient client;
        client.SetTransferOptions(transfer);
        result.text = path == FetchPath::WinHttp ? client.FetchWithWinHttp(address, options.timeoutSeconds)
                                                 : client.FetchWithWinInet(address, options.timeoutSeconds);
        result.report = client.LastFetch();
        ++result.attempts;
        // attempt counts from 0, so retries = 2 allows at most three attempts.
        if (attempt >= retries || !IsWorthRetrying(result.report))
            return result;
        // A stop during the back-off keeps the last answer rather than none.
        if (!SleepUnlessCancelled(RetryDelay(options, attempt, result.report), cancelled))
            return result;
    }
}

} // namespace harvina
