// The second fetch path of WebClient: the threaded request with a hard limit, or
// the direct request on the calling thread.
#include "web/WebClient.h"

#include "web/DecodeBody.h"
#include "web/WebStrings.h"
#include "web/WinInetRequest.h"

#include <cmath>

namespace harvina {
namespace {

constexpr double kEpsilon = 1e-7;
constexpr int kDefaultWaitSeconds = 120;

} // namespace

std::string WebClient::FetchWithWinInet(std::string_view url, double timeoutSeconds)
{
    std::string address(url);
    WinInetFetchOptions options;
    return FetchWithWinInet(address, timeoutSeconds, options);
}

// Cuts the fragment from the caller's own string, so "a/b#top" becomes "a/b" for the caller too.
std::string WebClient::FetchWithWinInet(std::string& url, double timeoutSeconds, WinInetFetchOptions& options)
{
    if (const size_t hash = url.find('#'); hash != std::string::npos)
        url.erase(hash);
    std::string headers = options.extraHeaders;
    if (options.addForwardedFor) {
        if (!options.extraHeaders.empty())
            headers += kCrLf;
        headers += MakeForwardedForHeaders();
    }
    // A Referer line always ends the header text, after a CRLF, and defaults to the trimmed
    // address.
    headers += std::string(kCrLf) + "Referer: " + (options.referer.empty() ? std::string(TrimSpaces(url)) : options.referer);

    const bool post = !options.postText.empty();
    const double t = std::isnan(timeoutSeconds) ? 0.0 : timeoutSeconds;
    std::string responseHeaders;
    std::string body;
    // The threaded request sends postBytes, so the post text is copied there when no bytes were
    // given.
    if (!options.direct) {
        if (options.postBytes.empty())
            options.postBytes = options.postText;
        // A time-out of 0 waits 120 s; other values are truncated, so 2.9 waits 2 s.
        const int waitSeconds = std::fabs(t) <= kEpsilon ? kDefaultWaitSeconds : TruncateSeconds(t);
        body = WinInetThreadedRequest(url, post, options.proxy, headers, options.postBytes, options.cookie, waitSeconds,
                                      responseHeaders, options.responseCookies, true, &lastFetch_, transferOptions_);
    } else {
        body = WinInetDirectRequest(url, post, options.postText, TruncateSeconds(t), options.postBytes, options.proxy,
                                    options.cookie, options.responseCookies, headers, responseHeaders, true,
                                    &lastFetch_, transferOptions_);
    }
    // A UTF-8 declaration found in the response headers is written back into options.
    if (options.charsetCode == kCharsetDetect && DeclaresUtf8(responseHeaders))
        options.charsetCode = kCharsetUtf8;
    bool inflateCapped = false;
    std::string text;
    if (LargePagePass* largePage = transferOptions_.largePage) {
        // The page worker's fetch: the body is let go as soon as it is decoded.
        const InflateLimits limits{InflateCap(), largePage, transferOptions_.cancelled};
        text = DecodeBody(std::move(body), options.charsetCode, limits, &inflateCapped);
    } else {
        // Outside the page worker, the raw body stays in options.responseBody for the caller and
        // is decoded from there.
        options.responseBody = std::move(body);
        text = DecodeBody(options.responseBody, options.charsetCode, InflateCap(), &inflateCapped);
    }
    if (inflateCapped)
        lastFetch_.outcome = FetchOutcome::TooLarge;
    return text;
}

} // namespace harvina
