// The composite operations of WebClient over the request object: the two page
// fetches and the three probes.
#include "web/WebClient.h"

#include "platform/HttpRequest.h"
#include "platform/SystemProxy.h"
#include "web/DecodeBody.h"
#include "web/WebStrings.h"

#include <cmath>

namespace harvina {
namespace {

constexpr std::string_view kDefaultContentType = "application/x-www-form-urlencoded";
constexpr std::string_view kFetchUserAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36";
constexpr std::string_view kDetectUserAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";
constexpr std::string_view kQuickUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";
constexpr std::string_view kProbeAccept =
    "image/gif, image/x-xbitmap, image/jpeg, imagepeg, application/x-shockwave-flash, application/x-silverlight, */*";
constexpr std::string_view kProbeAcceptLanguage = "zh-cn";
constexpr std::string_view kProbeConnection = "Keep-Alive";
// A proxy text of "-1" leaves the request object's proxy as it is; "IE" below asks for the user's
// system proxy server.
constexpr std::string_view kNoProxy = "-1";
// A cookie of "-1" sends an empty Cookie header instead of none or the stored cookies.
constexpr std::string_view kEmptyCookie = "-1";
constexpr std::string_view kSystemProxy = "IE";
// Tolerance for comparing the double time-out against -1 and 1.
constexpr double kEpsilon = 1e-7;
constexpr int kDefaultWaitSeconds = 120;
constexpr int kProbeWaitSeconds = 25;
constexpr int kPostProbeWaitSeconds = 100;

// Time-outs of a fetch and its wait; `set` false leaves the request object's defaults.
struct FetchTiming {
    bool set = true;
    // These defaults stay when the caller's time-out is below one second: 10 s resolve and
    // connect, 60 s send and 120 s receive.
    int resolveMs = 10000;
    int connectMs = 10000;
    int sendMs = 60000;
    int receiveMs = 120000;
    int waitSeconds = kDefaultWaitSeconds;
};

// Turns a time-out in seconds into fetch timing. -1 keeps the request object's time-outs, and
// anything below one second (NaN counts as 0) keeps the defaults. Otherwise every time-out becomes
// t in milliseconds and the wait becomes t truncated, so 2.7 gives 2700 ms each and a 2 s wait.
FetchTiming TimingFromSeconds(double t)
{
    FetchTiming timing;
    if (std::isnan(t))
        t = 0;
    if (std::fabs(t + 1) <= kEpsilon)
        timing.set = false;
    if (t - 1 < -kEpsilon)
        return timing;
    const int ms = SecondsToMs(t);
    timing.resolveMs = timing.connectMs = timing.sendMs = timing.receiveMs = ms;
    timing.waitSeconds = TruncateSeconds(t);
    return timing;
}

// The same for whole seconds: -1 leaves the object's time-outs, and 0 or other values below 1 keep
// the defaults. 30 gives 30000 ms each and a 30 s wait.
FetchTiming TimingFromWholeSeconds(int s)
{
    FetchTiming timing;
    if (s == -1)
        timing.set = false;
    if (s < 1)
        return timing;
    const int ms = SecondsToMs(s);
    timing.resolveMs = timing.connectMs = timing.sendMs = timing.receiveMs = ms;
    timing.waitSeconds = s;
    return timing;
}

// "Name: value" lines; only the first two ": "-pieces count, and both must be non-empty.
void SetHeaderLines(WebClient& client, std::string_view text)
{
    if (text.empty())
        return;
    // Example: "X-Id: 7: 8" sets X-Id to "7". A line without ": ", or with an empty name or value,
    // is skipped.
    for (const std::string& line : SplitText(text, kCrLf)) {
        const std::vector<std::string> pieces = SplitText(line, ": ");
        if (pieces.size() >= 2 && !pieces[0].empty() && !pieces[1].empty())
            client.SetRequestHeader(pieces[0], pieces[1]);
    }
}

void ApplyProxyText(WebClient& client, std::string_view proxy)
{
    // An empty result, such as a system setting with no proxy server, is applied with mode 0 and
    // no server; any other text uses mode 2.
    const std::string text = proxy == kSystemProxy ? UserProxyServer() : std::string(proxy);
    client.SetProxy(text.empty() ? 0 : 2, text, {});
}

// Steps shared by both fetches, up to the response being in (or the wait running out).
void RunFetch(WebClient& client, std::string_view url, const FetchTiming& timing, HttpFetchOptions& options)
{
    // Either post text or post bytes makes the request a POST, and Send gets both.
    const bool post = !options.postText.empty() || !options.postBytes.empty();
    const std::string trimmed(TrimSpaces(url));
    std::string opened = trimmed;
    client.Open(post ? "POST" : "GET", opened, !options.synchronous);
    // The Referer defaults to the trimmed address the request was opened with.
    client.SetRequestHeader("Referer", options.referer.empty() ? trimmed : options.referer);
    // The default Content-Type and User-Agent are set only when the extra header text does not
    // already carry that exact name followed by a colon.
    if (options.extraHeaders.find("Content-Type:") == std::string::npos)
        client.SetRequestHeader("Content-Type", options.contentType.empty() ? kDefaultContentType : options.contentType);
    if (options.extraHeaders.find("User-Agent:") == std::string::npos)
        client.SetRequestHeader("User-Agent", options.userAgent.empty() ? kFetchUserAgent : options.userAgent);
    std::string headerText = options.extraHeaders;
    // The CRLF joins the generated lines to the caller's lines without leaving an empty first
    // line.
    if (options.addForwardedFor) {
        if (!headerText.empty())
            headerText += kCrLf;
        headerText += WebClient::MakeForwardedForHeaders();
    }
    SetHeaderLines(client, headerText);
    // Stored cookies are written back into the caller's options, so they stay there for later
    // calls made with the same options.
    if (!client.StoredCookies().empty() && options.cookie.empty())
        options.cookie = client.StoredCookies();
    if (options.cookie == kEmptyCookie)
        client.SetRequestHeader("Cookie", "");
    else if (!options.cookie.empty())
        client.SetRequestHeader("Cookie", options.cookie);
    if (timing.set)
        client.SetTimeouts(timing.resolveMs, timing.connectMs, timing.sendMs, timing.receiveMs);
    // A missing proxy or "-1" leaves the proxy as the request object has it.
    if (options.proxy && *options.proxy != kNoProxy)
        ApplyProxyText(client, *options.proxy);
    client.Send(options.postText, options.postBytes);
    // Only an asynchronous open waits here, for up to the timing's waitSeconds.
    if (!options.synchronous)
        client.WaitForResponse(timing.waitSeconds);
    // Kept cookies fill options.cookie on the next fetch whose caller gives none.
    if (options.keepCookies)
        client.SetStoredCookies(client.GetResponseCookies());
}

void OpenProbe(WebClient& client, std::string_view method, std::string& url, bool synchronous)
{
    // Every probe gets the same short time-outs, 5 s resolve and connect, 10 s send and 5 s
    // receive, set before the open.
    client.Option(6, 0);
    client.SetTimeouts(5000, 5000, 10000, 5000);
    client.Open(method, url, !synchronous);
}

void SetProbeDefaults(WebClient& client, std::string_view userAgent)
{
    client.SetRequestHeader("User-Agent", userAgent);
    client.SetRequestHeader("Accept-Language", kProbeAcceptLanguage);
    client.SetRequestHeader("Connection", kProbeConnection);
    client.SetRequestHeader("Accept", kProbeAccept);
}

} // namespace

// Fetches with every option at its default.
std::string WebClient::FetchWithWinHttp(std::string_view url, double timeoutSeconds)
{
    HttpFetchOptions options;
    return FetchWithWinHttp(url, timeoutSeconds, options);
}

std::string WebClient::FetchWithWinHttp(std::string_view url, double timeoutSeconds, HttpFetchOptions& options)
{
    RunFetch(*this, url, TimingFromSeconds(timeoutSeconds), options);
    // Without a request object the fetch counts as a bad address.
    lastFetch_ = request_ ? request_->Report() : FailureReport(FetchOutcome::BadAddress);
    // Service text and raw bytes return before any charset decoding or inflate cap.
    if (options.charsetCode == kCharsetServiceText)
        return GetResponseText();
    if (options.charsetCode == kCharsetRawBytes)
        return GetResponseBody();
    // A detected UTF-8 declaration is written back into options, so the caller sees the charset
    // used.
    if (options.charsetCode == kCharsetDetect && DeclaresUtf8(GetAllResponseHeaders()))
        options.charsetCode = kCharsetUtf8;
    if (!request_)
        return {};
    // Decoded straight from the request object's buffer: a body at the cap is not copied first.
    // The page worker's fetch hands the body over instead, so that it is let go
    // as soon as it is decoded, or becomes the text itself.
    bool inflateCapped = false;
    std::string text;
    if (LargePagePass* largePage = transferOptions_.largePage) {
        const InflateLimits limits{InflateCap(), largePage, transferOptions_.cancelled};
        text = DecodeBody(request_->TakeResponseBody(), options.charsetCode, limits, &inflateCapped);
    } else {
        text = DecodeBody(request_->ResponseBody(), options.charsetCode, InflateCap(), &inflateCapped);
    }
    // A body cut off at the inflate cap is still returned, but the outcome changes to TooLarge.
    if (inflateCapped)
        lastFetch_.outcome = FetchOutcome::TooLarge;
    return text;
}

std::string WebClient::FetchBytesWithWinHttp(std::string_view url, int timeoutSeconds)
{
    HttpFetchOptions options;
    return FetchBytesWithWinHttp(url, timeoutSeconds, options);
}

// Returns the body bytes, un-gzipped when they are gzip. The charsetCode is only updated for the
// caller and is never applied to the bytes.
std::string WebClient::FetchBytesWithWinHttp(std::string_view url, int timeoutSeconds, HttpFetchOptions& options)
{
    RunFetch(*this, url, TimingFromWholeSeconds(timeoutSeconds), options);
    lastFetch_ = request_ ? request_->Report() : FailureReport(FetchOutcome::BadAddress);
    if (options.charsetCode == kCharsetDetect && DeclaresUtf8(GetAllResponseHeaders()))
        options.charsetCode = kCharsetUtf8;
    if (!request_)
        return {};
    const std::string& body = request_->ResponseBody();
    // A body that is not gzip is returned as it is, with no cap applied.
    if (!IsGzip(body))
        return body;
    bool inflateCapped = false;
    std::string inflated = GunzipBody(body, InflateCap(), &inflateCapped);
    if (inflateCapped)
        lastFetch_.outcome = FetchOutcome::TooLarge;
    return inflated;
}

std::string WebClient::QuickGetLocation(std::string_view url)
{
    // The settings go through the client, but the open and headers go straight to the request
    // object: a synchronous GET with no Referer and no cookie.
    Option(6, 0);
    SetTimeouts(5000, 5000, 10000, 5000);
    if (!request_)
        return {};
    request_->Open("GET", url, false);
    request_->SetRequestHeader("User-Agent", kQuickUserAgent);
    request_->SetRequestHeader("Accept-Language", kProbeAcceptLanguage);
    request_->SetRequestHeader("Connection", kProbeConnection);
    request_->SetRequestHeader("Accept", kProbeAccept);
    request_->Send({});
    return GetResponseHeader("Location");
}

std::string WebClient::GetRedirectLocation(std::string_view url, const RedirectProbeOptions& options)
{
    // Only post text makes this probe a POST.
    const bool post = !options.postText.empty();
    std::string opened(url);
    OpenProbe(*this, post ? "POST" : "GET", opened, options.synchronous);
    SetProbeDefaults(*this, options.userAgent.empty() ? kFetchUserAgent : std::string_view(options.userAgent));
    // The Referer is taken from `opened` after Open has had it.
    SetRequestHeader("Referer", options.referer.empty() ? std::string(TrimSpaces(opened)) : options.referer);
    // A cookie that is present is sent even when it is empty.
    if (options.cookie)
        SetRequestHeader("Cookie", *options.cookie);
    SetHeaderLines(*this, options.extraHeaders);
    if (!options.proxy.empty())
        ApplyProxyText(*this, options.proxy);
    Send(options.postText);
    // Posts wait up to 100 s and other probes 25 s.
    if (!options.synchronous)
        WaitForResponse(post ? kPostProbeWaitSeconds : kProbeWaitSeconds);
    return GetResponseHeader("Location");
}

// Probes the page's response headers. The result can be handed on as a charsetCode: kCharsetUtf8
// when the headers declare UTF-8, else kCharsetDetect.
int WebClient::DetectUtf8Charset(std::string_view url, bool synchronous, std::string_view referer,
                                 const std::optional<std::string>& cookie)
{
    std::string opened(url);
    OpenProbe(*this, "GET", opened, synchronous);
    SetProbeDefaults(*this, kDetectUserAgent);
    SetRequestHeader("Referer", referer.empty() ? std::string(TrimSpaces(opened)) : std::string(referer));
    if (cookie)
        SetRequestHeader("Cookie", *cookie);
    Send();
    if (!synchronous)
        WaitForResponse(kProbeWaitSeconds);
    return DeclaresUtf8(GetAllResponseHeaders()) ? kCharsetUtf8 : kCharsetDetect;
}

// Unlike the other probes, this one sets no agent or Accept headers. A zero waitSeconds waits 25
// s; any other value is passed on as given.
int WebClient::GetStatusCode(std::string_view url, bool synchronous, int waitSeconds,
                             const std::optional<std::string>& cookie, const std::optional<std::string>& proxy)
{
    std::string opened(url);
    OpenProbe(*this, "GET", opened, synchronous);
    if (cookie)
        SetRequestHeader("Cookie", *cookie);
    if (proxy && *proxy != kNoProxy)
        ApplyProxyText(*this, *proxy);
    Send();
    if (!synchronous)
        WaitForResponse(waitSeconds == 0 ? kProbeWaitSeconds : waitSeconds);
    return GetStatus();
}

} // namespace harvina
