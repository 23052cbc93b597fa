/*
 * Implements the request object with one CurlTransfer per Send. Open clears the headers and the
 * previous transfer. Send builds a transfer from the stored settings and either runs it to the end
 * or, when asynchronous, only starts it, leaving WaitForResponse to drive it up to a deadline.
 * Every response reader goes through Response(), which yields nothing until the transfer has
 * finished with a complete result, so a pending, failed or never-sent request reads as empty.
 * Report tells these cases apart, using refusal_ for addresses Send turned down.
 */
#include "platform/HttpRequest.h"

#include "platform/Charset.h"
#include "platform/LocalString.h"

#include <chrono>

namespace harvina {
namespace {

// The request service's own defaults when no time-outs are set.
constexpr TransferLimits kDefaultLimits{0, 60000, 30000, 30000};

bool HasWebScheme(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// The charset parameter of a Content-Type value, without quotes; empty when absent.
std::string CharsetParameter(std::string_view contentType)
{
    const std::string lowered = LowerAscii(contentType);
    const size_t at = lowered.find("charset=");
    if (at == std::string::npos)
        return {};
    // 8 is the length of "charset=". The value runs to the next ';'; for example, text/html;
    // charset="gbk"; q=1 gives "gbk", and gbk once the quotes are stripped.
    std::string_view value = contentType.substr(at + 8);
    value = value.substr(0, value.find(';'));
    value = TrimBlanks(value);
    // Once the first character is a quote, the first and last characters are both dropped.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

HttpRequest::HttpRequest() : limits_(kDefaultLimits) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Open(std::string_view method, std::string_view url, bool async)
{
    // Only the per-request state is reset here; time-outs, proxy, credentials, redirects and
    // transfer options carry over to the next Open.
    transfer_.reset();
    headers_.clear();
    method_ = method;
    url_ = url;
    async_ = async;
    opened_ = true;
    lastWaitSeconds_ = -1;
    // Clears any refusal from an earlier Send so that Report reflects only this request.
    refusal_ = FetchOutcome::Ok;
}

void HttpRequest::SetRequestHeader(std::string_view name, std::string_view value)
{
    // An empty name is ignored, not stored.
    if (name.empty())
        return;
    for (auto& header : headers_) {
        // The stored name keeps the spelling it was first given; only its value is replaced.
        if (EqualsNoCase(header.first, name)) {
            header.second = value;
            return;
        }
    }
    headers_.emplace_back(std::string(name), std::string(value));
}

void HttpRequest::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs)
{
    limits_ = TransferLimits{resolveMs, connectMs, sendMs, receiveMs};
}

void HttpRequest::SetProxy(std::string_view server, std::string_view bypass)
{
    proxyServer_ = server;
    proxyBypass_ = bypass;
}

void HttpRequest::SetCredentials(std::string_view user, std::string_view password, bool forProxy)
{
    (forProxy ? proxyUser_ : serverUser_) = user;
    (forProxy ? proxyPassword_ : serverPassword_) = password;
}

void HttpRequest::Send(std::string body)
{
    if (!opened_)
        return;
    // Each Send consumes the Open, so a second Send without a new Open does nothing.
    opened_ = false;
    // No scheme guessing: "host/page" or a file path is not an address.
    if (!HasWebScheme(url_)) {
        // transfer_ stays null (Open reset it), so Report returns this refusal and every reader
        // sees no response.
        refusal_ = url_.empty() ? FetchOutcome::BadAddress : FetchOutcome::NotHttp;
        return;
    }
    transfer_ = std::make_unique<CurlTransfer>();
    CurlTransfer& transfer = *transfer_;
    transfer.SetMethod(method_);
    transfer.SetUrl(url_);
    // The job's header overrides are merged over the request's own headers.
    transfer.SetHeaders(WithHeaderOverrides(headers_, transferOptions_));
    transfer.SetBody(std::move(body));
    transfer.SetLimits(limits_);
    transfer.SetFollowRedirects(followRedirects_);
    transfer.SetProxy(proxyServer_, proxyBypass_);
    // Proxy credentials are applied only when a proxy server is set.
    if (!proxyServer_.empty() && !proxyUser_.empty())
        transfer.SetProxyCredentials(proxyUser_, proxyPassword_);
    if (!serverUser_.empty())
        transfer.SetServerCredentials(serverUser_, serverPassword_);
    transfer.SetClientCertificate(clientCertificate_);
    ApplyTransferOptions(transfer, transferOptions_);
    transfer.Start();
    // A synchronous request completes inside Send. An asynchronous one advances only in later
    // WaitForResponse calls.
    if (!async_)
        transfer.RunToEnd(transferOptions_.cancelled);
}

bool HttpRequest::WaitForResponse(double seconds)
{
    lastWaitSeconds_ = seconds;
    if (!transfer_)
        return false;
    // A negative limit counts as 0. The limit is truncated to whole milliseconds, so 0.0015 s
    // becomes 1 ms.
    const auto limit = std::chrono::duration<double>(seconds < 0 ? 0 : seconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::milliseconds>(limit);
    transfer_->RunUntil(deadline, transferOptions_.cancelled);
    return HasResponse();
}

void HttpRequest::Abort()
{
    if (transfer_)
        transfer_->Cancel();
}

const TransferResult* HttpRequest::Response() const
{
    // A finished transfer without a complete result counts as no response.
    if (!transfer_ || transfer_->State() != TransferState::Finished || !transfer_->Result().complete)
        return nullptr;
    return &transfer_->Result();
}

FetchReport HttpRequest::Report() const
{
    FetchReport report;
    if (!transfer_) {
        // Without a transfer, Send was never reached or refused the address. BadAddress is used
        // when no refusal was recorded.
        report.outcome = refusal_ != FetchOutcome::Ok ? refusal_ : FetchOutcome::BadAddress;
        return report;
    }
    // A transfer still running, for example after a wait ran out, reads as timed out.
    if (transfer_->State() != TransferState::Finished) {
        report.outcome = FetchOutcome::TimedOut;
        return report;
    }
    const TransferResult& result = transfer_->Result();
    report.outcome = result.outcome;
    report.status = static_cast<int>(result.status);
    report.finalUrl = result.finalUrl;
    report.retryAfter = result.retryAfter;
    return report;
}

bool HttpRequest::HasResponse() const
{
    return Response() != nullptr;
}

int HttpRequest::Status() const
{
    const TransferResult* response = Response();
    return response ? static_cast<int>(response->status) : 0;
}

std::string HttpRequest::StatusText() const
{
    const TransferResult* response = Response();
    if (!response)
        return {};
    // "HTTP/1.1 404 Not Found": the reason phrase follows the second blank.
    const std::string& line = response->statusLine;
    const size_t first = line.find(' ');
    if (first == std::string::npos)
        return {};
    const size_t second = line.find(' ', first + 1);
    // A status line with no reason phrase, such as "HTTP/1.1 200", gives an empty string.
    return second == std::string::npos ? std::string() : line.substr(second + 1);
}

std::string HttpRequest::ResponseHeader(std::string_view name) const
{
    const TransferResult* response = Response();
    if (!response)
        return {};
    for (const std::string& line : response->headerLines) {
        const size_t colon = line.find(':');
        // The name and value are trimmed of blanks, the name is compared ignoring ASCII case, and
        // the first match wins.
        if (colon != std::string::npos && EqualsNoCase(TrimBlanks(std::string_view(line).substr(0, colon)), name))
            return std::string(TrimBlanks(std::string_view(line).substr(colon + 1)));
    }
    return {};
}

std::string HttpRequest::AllResponseHeaders() const
{
    const TransferResult* response = Response();
    if (!response)
        return {};
    std::string all;
    for (const std::string& line : response->headerLines)
        all += line + "\r\n";
    return all;
}

const std::string& HttpRequest::ResponseBody() const
{
    // A static empty string, so the returned reference stays valid when there is no response.
    static const std::string kNone;
    const TransferResult* response = Response();
    return response ? response->body : kNone;
}

std::string HttpRequest::TakeResponseBody()
{
    return Response() ? transfer_->TakeBody() : std::string();
}

std::string HttpRequest::ResponseText() const
{
    const TransferResult* response = Response();
    if (!response || response->body.empty())
        return {};
    std::string charset = CharsetParameter(ResponseHeader("Content-Type"));
    if (charset.empty())
        charset = "UTF-8";
    std::string text = ConvertBytes(response->body, charset.c_str(), kLocalCharset);
    // When conversion yields nothing, the undecoded body is returned in its place.
    return text.empty() ? response->body : text;
}

} // namespace harvina
