#include "web/RequestOptions.h"

#include "web/WebStrings.h"

#include <charconv>
#include <cmath>

namespace harvina {
namespace {

// The characters of a header name (an RFC 9110 token).
bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HasBlankOrControl(std::string_view text)
{
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

RequestOptionError CheckHeaderLine(std::string_view line)
{
    if (HasLineBreak(line))
        return RequestOptionError::HeaderLineBreak;
    if (line.size() > kMaxHeaderLineBytes)
        return RequestOptionError::HeaderTooLong;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return RequestOptionError::HeaderNoColon;
    const std::string_view name = line.substr(0, colon);
    if (name.empty())
        return RequestOptionError::HeaderName;
    for (const char c : name) {
        if (!IsTokenCharacter(c))
            return RequestOptionError::HeaderName;
    }
    return RequestOptionError::None;
}

RequestOptionError CheckProxyUrl(std::string_view proxy)
{
    if (proxy.size() > kMaxProxyUrlBytes || HasBlankOrControl(proxy))
        return RequestOptionError::ProxyAddress;
    std::string_view rest = proxy;
    if (const size_t marker = proxy.find("://"); marker != std::string_view::npos) {
        const std::string_view scheme = proxy.substr(0, marker);
        bool known = false;
        for (const std::string_view allowed : {"http", "https", "socks5", "socks5h"})
            known = known || (scheme.size() == allowed.size() && StartsWithNoCase(scheme, allowed));
        if (!known)
            return RequestOptionError::ProxyScheme;
        rest = proxy.substr(marker + 3);
    }
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    if (rest.find('/') != std::string_view::npos)
        return RequestOptionError::ProxyAddress;
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    std::string_view host = rest;
    const size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        host = rest.substr(0, colon);
        const std::string_view digits = rest.substr(colon + 1);
        int port = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return RequestOptionError::ProxyAddress;
    }
    return host.empty() ? RequestOptionError::ProxyAddress : RequestOptionError::None;
}

RequestOptionsCheck ValidateRequestOptions(const RequestOptions& options)
{
    auto fault = [](RequestOptionError error, size_t index = 0) { return RequestOptionsCheck{error, index}; };
    if (!options.proxy.empty()) {
        if (const RequestOptionError error = CheckProxyUrl(options.proxy); error != RequestOptionError::None)
            return fault(error);
    }
    if (HasLineBreak(options.userAgent))
        return fault(RequestOptionError::UserAgentLineBreak);
    if (options.headers.size() > kMaxHeaderLines)
        return fault(RequestOptionError::TooManyHeaders, kMaxHeaderLines);
    for (size_t i = 0; i < options.headers.size(); ++i) {
        if (const RequestOptionError error = CheckHeaderLine(options.headers[i]); error != RequestOptionError::None)
            return fault(error, i);
    }
    if (!(options.timeoutSeconds >= kMinTimeoutSeconds && options.timeoutSeconds <= kMaxTimeoutSeconds))
        return fault(RequestOptionError::Timeout);
    if (options.retries < 0 || options.retries > kMaxRetries)
        return fault(RequestOptionError::Retries);
    if (options.retryDelay.count() < 0 || options.retryDelayCap.count() < 0
        || options.retryDelayCap > kMaxRetryDelayCap || options.retryDelay > options.retryDelayCap)
        return fault(RequestOptionError::RetryDelay);
    if (!(options.pagesPerSecond == 0 || (options.pagesPerSecond > 0 && options.pagesPerSecond <= kMaxPagesPerSecond)))
        return fault(RequestOptionError::Rate);
    if (options.maxBodyBytes < kMinBodyCapBytes || options.maxBodyBytes > kHardMaxBodyBytes)
        return fault(RequestOptionError::MaxBody);
    return {};
}

} // namespace harvina
