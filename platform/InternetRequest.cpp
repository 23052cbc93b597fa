/*
 * Sends one blocking request to a stored target. Send parses the caller's raw header text, may add
 * a stored Cookie header, runs a CurlTransfer to the end and keeps its result. Read then hands out
 * the body in pieces from a moving offset, and RawHeaders rebuilds the header block. Both see an
 * empty result when no status line arrived or the request was cancelled.
 */
#include "platform/InternetRequest.h"

#include "platform/CookieStore.h"
#include "platform/LocalString.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace harvina {
namespace {

bool IsCookieName(std::string_view name)
{
    constexpr std::string_view kCookie = "cookie";
    if (name.size() != kCookie.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Folds only ASCII upper case, so "COOKIE" and "Cookie" both match.
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != kCookie[i])
            return false;
    }
    return true;
}

// Raw header text to (name, value) pairs; lines without a colon are dropped.
std::vector<std::pair<std::string, std::string>> ParseHeaderText(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> headers;
    size_t start = 0;
    // Lines end at LF, with a trailing CR removed; a last line without LF is still read.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = TrimBlanks(line.substr(0, colon));
        // Lines with an empty name are skipped. For example, "X-A :  b \r\n" becomes ("X-A", "b").
        if (!name.empty())
            headers.emplace_back(std::string(name), std::string(TrimBlanks(line.substr(colon + 1))));
    }
    return headers;
}

} // namespace

// An empty method becomes GET.
InternetRequest::InternetRequest(InternetTarget target, std::string_view method, std::string_view path, unsigned flags)
    : target_(std::move(target)), method_(method.empty() ? "GET" : method), path_(path), flags_(flags)
{
    // The path always starts with '/': "" becomes "/" and "a/b" becomes "/a/b".
    if (path_.empty() || path_.front() != '/')
        path_.insert(path_.begin(), '/');
}

std::string InternetRequest::Url() const
{
    const bool secure = (flags_ & kInternetFlagSecure) != 0;
    return std::string(secure ? "https://" : "http://") + target_.host + ":" + std::to_string(target_.port) + path_;
}

bool InternetRequest::Send(std::string_view headerText, std::string_view body, const std::atomic<bool>* cancelled)
{
    auto headers = ParseHeaderText(headerText);
    if ((flags_ & kInternetFlagNoCookies) == 0) {
        const bool cookieGiven = std::any_of(headers.begin(), headers.end(), [](const auto& h) { return IsCookieName(h.first); });
        const std::string stored = CookieStore::Instance().CookieHeader(target_.host);
        // The stored cookie is added only when the caller sent no Cookie header of its own.
        if (!cookieGiven && !stored.empty())
            headers.emplace_back("Cookie", stored);
    }
    // The caller's cancel flag, when given, replaces the target's.
    const std::atomic<bool>* stop = cancelled ? cancelled : target_.options.cancelled;
    CurlTransfer transfer;
    transfer.SetMethod(method_);
    transfer.SetUrl(Url());
    transfer.SetHeaders(WithHeaderOverrides(std::move(headers), target_.options));
    transfer.SetBody(std::string(body));
    transfer.SetUserAgent(target_.agent);
    transfer.SetLimits(target_.limits);
    transfer.SetFollowRedirects((flags_ & kInternetFlagNoAutoRedirect) == 0);
    transfer.SetProxy(target_.proxy);
    ApplyTransferOptions(transfer, target_.options);
    transfer.Start();
    transfer.RunToEnd(stop);
    response_ = transfer.TakeResult();
    readOffset_ = 0;
    // The flag is read after the run, so a cancel that arrives late still marks the request as
    // Cancelled.
    const bool stopped = stop && stop->load();
    report_ = FetchReport{stopped ? FetchOutcome::Cancelled : response_.outcome, static_cast<int>(response_.status),
                          response_.finalUrl, response_.retryAfter};
    responded_ = !response_.statusLine.empty() && !stopped;
    // Clearing the result makes Read return 0 and RawHeaders return nothing.
    if (!responded_)
        response_ = TransferResult{};
    return responded_;
}

size_t InternetRequest::Read(char* buffer, size_t size)
{
    // readOffset_ never passes the body size, so the subtraction cannot wrap; at the end, count is
    // 0.
    const size_t count = std::min(size, response_.body.size() - readOffset_);
    if (count > 0)
        std::memcpy(buffer, response_.body.data() + readOffset_, count);
    readOffset_ += count;
    return count;
}

std::optional<std::string> InternetRequest::RawHeaders(size_t bufferSize) const
{
    if (!responded_)
        return std::nullopt;
    std::string raw = response_.statusLine + "\r\n";
    for (const std::string& line : response_.headerLines)
        raw += line + "\r\n";
    raw += "\r\n";
    // bufferSize must also leave room for a terminating NUL: 10 bytes of headers need a size of at
    // least 11.
    if (raw.size() + 1 > bufferSize)
        return std::nullopt;
    return raw;
}

} // namespace harvina
