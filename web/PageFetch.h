#pragma once

#include "platform/FetchReport.h"
#include "web/RequestOptions.h"

#include <atomic>
#include <string>
#include <string_view>

namespace harvina {

class FetchPacer;
class LargePagePass;

// The two ways to fetch a page: WebClient::FetchWithWinHttp or WebClient::FetchWithWinInet.
enum class FetchPath { WinHttp, WinInet };

// A fetched page and what became of it.
struct PageFetchResult {
    std::string text;   // the page as local text; empty when nothing usable came
    FetchReport report; // of the last attempt
    int attempts = 0;   // requests made, retries included
};

// The page worker's fetch of one address under the job's request options: the
// path's plain fetch with the options' time limit, user agent and headers over
// the path's defaults, proxy, body cap, retries with back-off, each attempt paced
// by the job's `pacer` (may be null) and every wait and transfer stopped within
// about kTransferPollMs once `cancelled` is set. With default options, no pacer
// and no cancel flag it is exactly `WebClient().FetchWithWinHttp(address, 60.0)`
// (or the WinInet one). `options` are expected to pass ValidateRequestOptions.
// `largePage` (when given) is the page's place for growing large: its body waits
// for it past kLargePageBytes and is let go as soon as it is decoded.
[[nodiscard]] PageFetchResult FetchPage(std::string_view address, FetchPath path, const RequestOptions& options,
                                        FetchPacer* pacer = nullptr, const std::atomic<bool>* cancelled = nullptr,
                                        LargePagePass* largePage = nullptr);

// Whether a fetch that ended so is worth another attempt: the connection failed
// or broke, or the server answered 429 or 5xx.
[[nodiscard]] bool IsWorthRetrying(const FetchReport& report);

} // namespace harvina
