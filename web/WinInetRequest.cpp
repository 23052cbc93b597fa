/*
 * Carries out one HTTP request through an internet session, either on a request thread with a hard
 * wait or on the calling thread bounded by session time-outs. WinInetThreadedRequest packs its
 * arguments into a WinInetRequestRecord, runs PerformWinInetRequest on a WinInetRequestThread, and
 * moves the outputs back only when that thread has finished. Both paths refuse bad addresses, open
 * a session, connection and request, add the default header lines the caller left out, send, read
 * the body in capped chunks and take cookies from the raw response headers. Threaded cookies also
 * go to the process-wide CookieStore; direct ones are merged into the caller's cookie string.
 */
#include "web/WinInetRequest.h"

#include "platform/CappedAppend.h"
#include "platform/CookieStore.h"
#include "platform/InternetSession.h"
#include "platform/WireUrl.h"
#include "text/TextSearch.h"
#include "web/MergeCookies.h"
#include "web/UrlParts.h"
#include "web/WebStrings.h"
#include "web/WinInetRequestThread.h"

#include <algorithm>
#include <chrono>

namespace harvina {
namespace {

constexpr std::string_view kThreadedAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr std::string_view kDirectAcceptLine = "Accept: */*\r\n";
constexpr std::string_view kAcceptLanguageLine = "Accept-Language: zh-cn\r\n";
constexpr std::string_view kContentTypeLine = "Content-Type: application/x-www-form-urlencoded\r\n";
constexpr size_t kSetCookiePrefixLength = 12; // "Set-Cookie: "

// The agent named by a "User-Agent:" line of the header text, else the default.
// The direct mode falls back to the text after the header text's first colon; it
// never runs past that line, so no header text leaks into the agent.
std::string AgentFromHeaders(std::string_view headers, bool directFallback)
{
    // No "User-Agent:" anywhere, in any case, gives the default agent.
    if (!ContainsNoCase(headers, "User-Agent:"))
        return std::string(kWinInetAgent);
    std::string agent;
    if (const size_t at = headers.find("User-Agent:"); at != std::string_view::npos) {
        // 11 is the length of "User-Agent:". "User-Agent: X\r\nReferer: y" gives "X", while a line
        // with no CRLF after it gives nothing here.
        const size_t start = at + 11;
        if (const size_t end = headers.find(kCrLf, start); end != std::string_view::npos)
            agent = TrimSpaces(headers.substr(start, end - start));
    }
    if (agent.empty() && directFallback) {
        // With "User-Agent: Z" and no CRLF after it, the find above leaves the agent empty and
        // this gives "Z". A colon always exists here, since the check above found one.
        std::string_view rest = headers.substr(headers.find(':') + 1);
        rest = rest.substr(0, rest.find_first_of("\r\n"));
        agent = TrimSpaces(rest);
    }
    return agent;
}

unsigned RequestFlags(bool noCookies, bool followRedirects, bool secure)
{
    // Reload and need-file are always set. A supplied cookie sets no-cookies and then goes out as
    // a Cookie header line instead. Plain HTTP gets the ignore-redirect-to-HTTPS flag in place of
    // the secure one.
    unsigned flags = kInternetFlagReload | kInternetFlagNeedFile;
    if (noCookies)
        flags |= kInternetFlagNoCookies;
    if (!followRedirects)
        flags |= kInternetFlagNoAutoRedirect;
    flags |= secure ? kInternetFlagSecure : kInternetFlagIgnoreRedirectToHttps;
    return flags;
}

std::string ReadWholeBody(InternetRequest& request, size_t chunk, size_t cap)
{
    std::string body;
    std::string buffer(chunk, '\0');
    // Reads until Read returns 0. A false from AppendCapped ends the loop and leaves the rest
    // unread.
    while (const size_t count = request.Read(buffer.data(), buffer.size())) {
        if (!AppendCapped(body, std::string_view(buffer.data(), count), cap))
            break;
    }
    return body;
}

// Every "Set-Cookie", whatever its case, spelt "Set-Cookie".
std::string CanonicalSetCookie(std::string text)
{
    constexpr std::string_view kName = "Set-Cookie";
    // FindLocalText positions are one-based, with 0 for none, hence the at - 1 index. The next
    // search starts just past the replaced name.
    int at = FindLocalText(text, kName, 1, true);
    while (at > 0) {
        text.replace(static_cast<size_t>(at - 1), kName.size(), kName);
        at = FindLocalText(text, kName, at + static_cast<int>(kName.size()), true);
    }
    return text;
}

// "name=value;" per Set-Cookie line, each also handed to the process-wide store.
std::string StoreThreadedCookies(std::string_view headers, const std::string& host)
{
    std::string cookies;
    if (!ContainsNoCase(headers, "Set-Cookie: "))
        return cookies;
    for (const std::string& line : SplitText(headers, kCrLf)) {
        if (!ContainsNoCase(line, "Set-Cookie: ") || line.size() < kSetCookiePrefixLength)
            continue;
        const std::string rest = line.substr(kSetCookiePrefixLength);
        cookies += rest.substr(0, rest.find(';')) + ";";
        if (const size_t equals = rest.find('='); equals != std::string::npos)
            CookieStore::Instance().Set("http://" + host, rest.substr(0, equals), rest.substr(equals + 1));
    }
    return cookies;
}

// "name=value; name=value" from the Set-Cookie lines, attributes left out.
std::string DirectCookies(std::string_view headers)
{
    constexpr std::string_view kMarker = "Set-Cookie:";
    std::string cookies;
    for (const std::string& line : SplitText(headers, kCrLf)) {
        // Example: "Set-Cookie: a=1; path=/" and "Set-Cookie: b=2" give "a=1; b=2"; the second
        // line has no semicolon, so the marker is removed and the rest is trimmed.
        if (line.find("Set-Cookie") == std::string::npos)
            continue;
        const size_t marker = line.find(kMarker);
        const size_t start = marker == std::string::npos ? 0 : marker + kMarker.size();
        const size_t semicolon = line.find(';', start);
        if (semicolon == std::string::npos)
            cookies += TrimSpaces(ReplaceAll(line, kMarker, ""));
        else
            cookies += TrimSpaces(std::string_view(line).substr(start, semicolon - start));
        cookies += "; ";
    }
    // Drops the last "; " separator.
    if (cookies.size() >= 2)
        cookies.resize(cookies.size() - 2);
    return cookies;
}

// Why an address cannot go out at all: another scheme behind the "http://" put in
// front of it, or an international host name that is not valid. Host, port and
// path are taken from the address as plain text afterwards, so this is decided on
// the whole address first; Ok when it can be sent.
FetchOutcome AddressRefusal(std::string_view url)
{
    const std::string address = HasWebScheme(url) ? std::string(url) : "http://" + std::string(url);
    const FetchOutcome refusal = MakeWireUrl(address).refusal;
    // A BadAddress verdict does not stop the request here; the other refusals do.
    return refusal == FetchOutcome::BadAddress ? FetchOutcome::Ok : refusal;
}

} // namespace

void PerformWinInetRequest(WinInetRequestRecord& record, const std::atomic<bool>* abandoned)
{
    record.responseBody.clear();
    record.responseCookies.clear();
    record.responseHeaders.clear();
    // The outputs are cleared and the report preset, so a refusal or a failed connect returns a
    // failure with no stale data.
    record.report = FailureReport(FetchOutcome::BadAddress);
    if (const FetchOutcome refusal = AddressRefusal(record.url); refusal != FetchOutcome::Ok) {
        record.report = FailureReport(refusal);
        return;
    }
    const bool secure = StartsWithNoCase(record.url, "https://");
    const std::string host = UrlHost(record.url);
    const std::string path = UrlPath(record.url);
    const int port = UrlPort(record.url);
    // Empty proxy text means direct access; otherwise the proxy is given for http as "http="
    // followed by the text.
    InternetSession session(AgentFromHeaders(record.headers, false),
                            record.proxy.empty() ? InternetAccess::Direct : InternetAccess::Proxy, "http=" + record.proxy);
    session.SetTransferOptions(record.options);
    const auto connection = session.Connect(host, port);
    if (!connection)
        return;
    InternetRequest request = connection->OpenRequest(
        record.method, path, RequestFlags(!TrimSpaces(record.cookie).empty(), record.followRedirects, secure));

    std::string headers = record.headers;
    if (!headers.empty())
        headers += kCrLf;
    if (!ContainsNoCase(headers, "Accept"))
        headers += kThreadedAcceptLine;
    if (!ContainsNoCase(headers, "Referer"))
        headers += "Referer: " + record.url + std::string(kCrLf);
    if (!ContainsNoCase(headers, "Accept-Language"))
        headers += kAcceptLanguageLine;
    const bool post = record.method == "POST";
    if (post && !record.body.empty()) {
        if (!ContainsNoCase(headers, "Content-Type"))
            headers += kContentTypeLine;
        if (!ContainsNoCase(headers, "Content-Length"))
            headers += "Content-Length: " + std::to_string(record.body.size()) + std::string(kCrLf);
    }
    // The cookie line comes last and ends with an extra CRLF.
    if (!record.cookie.empty())
        headers += "Cookie: " + record.cookie + std::string(kCrLf) + std::string(kCrLf);
    request.Send(headers, post ? std::string_view(record.body) : std::string_view(), abandoned);
    // The body is read in kThreadedReadChunk pieces up to the record's bodyCap, before the headers
    // are taken.
    std::string body = ReadWholeBody(request, kThreadedReadChunk, record.options.bodyCap);
    // Headers that do not fit the buffer count as absent: no cookies, no charset.
    std::string responseHeaders = request.RawHeaders(kThreadedHeaderBuffer).value_or(std::string());
    // An abandoned request returns with the cleared outputs and the preset report, and stores no
    // cookies.
    if (abandoned && abandoned->load())
        return;
    record.report = request.Report();
    record.responseCookies = StoreThreadedCookies(responseHeaders, host);
    record.responseBody = std::move(body);
    record.responseHeaders = std::move(responseHeaders);
}

std::string WinInetThreadedRequest(std::string& url, bool post, std::string_view proxy, std::string_view headers,
                                   std::string_view body, std::string_view cookie, int waitSeconds,
                                   std::string& responseHeaders, std::string& responseCookies, bool followRedirects,
                                   FetchReport* report, const TransferOptions& options)
{
    // The local report takes the outcome when the caller passes none.
    FetchReport ignored;
    FetchReport& outcome = report ? *report : ignored;
    outcome = FailureReport(FetchOutcome::BadAddress);
    // A blank address fails as BadAddress without starting a thread.
    if (TrimSpaces(url).empty())
        return {};
    if (!HasWebScheme(url))
        url.insert(0, "http://");
    WinInetRequestRecord record;
    record.url = url;
    record.method = post ? "POST" : "GET";
    record.proxy = proxy;
    record.headers = headers;
    record.body = body;
    record.cookie = cookie;
    record.followRedirects = followRedirects;
    record.options = options;
    WinInetRequestThread request(std::move(record));
    // A negative wait counts as 0 s. A thread that never started is reported as a broken response.
    switch (request.Wait(std::chrono::seconds(std::max(waitSeconds, 0)), options.cancelled)) {
    case WinInetRequestThread::End::Finished:
        break;
    case WinInetRequestThread::End::TimedOut:
        outcome.outcome = FetchOutcome::TimedOut;
        return {};
    case WinInetRequestThread::End::Cancelled:
        outcome.outcome = FetchOutcome::Cancelled;
        return {};
    case WinInetRequestThread::End::NotStarted:
        outcome.outcome = FetchOutcome::BrokenResponse;
        return {};
    }
    // The outputs are moved out of the record only after a finished wait.
    WinInetRequestRecord& done = request.Record();
    outcome = std::move(done.report);
    responseHeaders = std::move(done.responseHeaders);
    responseCookies = std::move(done.responseCookies);
    return std::move(done.responseBody);
}

std::string WinInetDirectRequest(std::string_view url, bool post, std::string_view postText, int timeoutSeconds,
                                 std::string_view body, std::string_view proxy, std::string& cookie,
                                 std::string& responseCookies, std::string_view headers,
                                 std::string& responseHeaders, bool followRedirects, FetchReport* report,
                                 const TransferOptions& options)
{
    FetchReport ignored;
    FetchReport& outcome = report ? *report : ignored;
    outcome = FailureReport(FetchOutcome::BadAddress);
    // Cleared first, so a refused address leaves them empty.
    responseCookies.clear();
    responseHeaders.clear();
    if (const FetchOutcome refusal = AddressRefusal(url); refusal != FetchOutcome::Ok) {
        outcome = FailureReport(refusal);
        return {};
    }
    // Only the first five characters decide HTTPS, with case ignored.
    const bool secure = LowerLocalText(url.substr(0, 5)) == "https";
    const std::string host = UrlHost(url);
    const std::string path = UrlPath(url);
    const int port = UrlPort(url);
    // For HTTPS the proxy text goes as given, and for HTTP with an "http=" prefix. The session
    // uses proxy access even when the text is empty.
    const std::string proxyList = secure ? std::string(proxy) : "http=" + std::string(proxy);
    InternetSession session(AgentFromHeaders(headers, true), InternetAccess::Proxy, proxyList);
    // One time-out in milliseconds serves connect, send and receive: 30 s gives 30000.
    const int ms = SecondsToMs(timeoutSeconds);
    session.SetConnectTimeout(ms);
    session.SetSendTimeout(ms);
    session.SetReceiveTimeout(ms);
    session.SetTransferOptions(options);
    const auto connection = session.Connect(host, port);
    if (!connection)
        return {};
    InternetRequest request = connection->OpenRequest(post ? "POST" : "GET", path,
                                                      RequestFlags(!cookie.empty(), followRedirects, secure));

    std::string text(headers);
    if (!text.empty())
        text += kCrLf;
    // Here the checks match the exact spelling with the colon, and the Content-Type default is
    // added for GET too.
    if (text.find("Accept:") == std::string::npos)
        text += kDirectAcceptLine;
    if (text.find("Accept-Language:") == std::string::npos)
        text += kAcceptLanguageLine;
    if (text.find("Content-Type:") == std::string::npos)
        text += kContentTypeLine;
    if (!cookie.empty())
        text += "Cookie: " + cookie + std::string(kCrLf);
    // A POST sends body when it is non-empty, else postText; a GET sends nothing.
    const std::string_view sendBody = post ? (body.empty() ? postText : body) : std::string_view();
    request.Send(text, sendBody);
    // The report is taken right after sending, before the body is read.
    outcome = request.Report();
    std::string received = ReadWholeBody(request, kDirectReadChunk, options.bodyCap);
    // Every Set-Cookie is given one spelling first, because DirectCookies finds only "Set-Cookie".
    responseHeaders = CanonicalSetCookie(request.RawHeaders(kDirectHeaderBuffer).value_or(std::string()));
    responseCookies = DirectCookies(responseHeaders);
    // A non-empty caller cookie receives the merge with the response cookies.
    if (!cookie.empty())
        MergeCookies(cookie, responseCookies);
    return received;
}

} // namespace harvina
