#include "platform/RedisUrl.h"

#include <charconv>

namespace harvina {

namespace {

constexpr std::string_view kPlainScheme = "redis://";
constexpr std::string_view kTlsScheme = "rediss://";

// A failed parse leaves url empty; ParseRedisUrl passes on a sub-parse whose problem is set.
RedisUrlParse Problem(RedisUrlProblem problem, std::string_view detail)
{
    RedisUrlParse parse;
    parse.problem = problem;
    parse.detail = std::string(detail);
    return parse;
}

// -1 for any character that is not a hex digit, in either case.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes in either case of hex; nullopt when a '%' lacks two hex digits after it, so
// "a%4" and "%zz" fail while "a%41" gives "aA".
std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Accepts only a whole, non-negative decimal up to max: "", "-1", "12a" and values over max all
// give nullopt.
std::optional<long long> Number(std::string_view text, long long max)
{
    long long value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        return std::nullopt;
    return value;
}

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// "host", "host:port", "[v6]" or "[v6]:port".
RedisUrlParse ReadHostPort(std::string_view text, RedisUrl& url)
{
    std::string_view portText;
    // Bracketed IPv6: everything up to the first ']' is the host, with its characters unchecked;
    // "[]" is refused, and after ']' only nothing or ":port" may follow.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1)
            return Problem(RedisUrlProblem::Host, text);
        url.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return Problem(RedisUrlProblem::Host, text);
            portText = rest.substr(1);
            if (portText.empty())
                return Problem(RedisUrlProblem::Port, text);
        }
    } else {
        // Unbracketed: the first ':' ends the host, so a bare IPv6 address such as "::1" leaves an
        // empty host and a Host problem.
        const std::size_t colon = text.find(':');
        url.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
            if (portText.empty())
                return Problem(RedisUrlProblem::Port, text);
        }
        if (url.host.empty())
            return Problem(RedisUrlProblem::Host, text);
        for (char c : url.host)
            if (!IsHostChar(c))
                return Problem(RedisUrlProblem::Host, url.host);
    }
    if (!portText.empty()) {
        const std::optional<long long> port = Number(portText, 65535);
        // Port 0 is refused though Number allows it; without a port text the default 6379 stays.
        if (!port || *port == 0)
            return Problem(RedisUrlProblem::Port, portText);
        url.port = static_cast<int>(*port);
    }
    return {};
}

RedisUrlParse ReadOptions(std::string_view query, RedisUrl& url)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty())
            continue;
        const std::size_t eq = item.find('=');
        const std::string_view name = item.substr(0, eq);
        // An item without '=' gets an empty value, which neither option accepts.
        const std::optional<std::string> value =
            PercentDecoded(eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1));
        if (!value)
            return Problem(RedisUrlProblem::Encoding, item);
        if (!url.tls)
            return Problem(RedisUrlProblem::Option, item);
        if (name == "tls-ca" && !value->empty()) {
            url.caFile = *value;
        } else if (name == "tls-insecure" && (*value == "yes" || *value == "no")) {
            // tls-insecure=yes turns verification off; tls-insecure=no keeps it on.
            url.verifyPeer = *value == "no";
        } else {
            return Problem(RedisUrlProblem::Option, item);
        }
    }
    return {};
}

} // namespace

RedisUrlParse ParseRedisUrl(std::string_view text)
{
    RedisUrl url;
    if (text.starts_with(kTlsScheme)) {
        url.tls = true;
        text.remove_prefix(kTlsScheme.size());
    } else if (text.starts_with(kPlainScheme)) {
        text.remove_prefix(kPlainScheme.size());
    } else {
        return Problem(RedisUrlProblem::Scheme, text.substr(0, text.find("//")));
    }

    // The query is cut off first, so a '/' or '@' inside it never reaches the database or
    // credentials split.
    const std::size_t question = text.find('?');
    const std::string_view query = question == std::string_view::npos ? std::string_view() : text.substr(question + 1);
    text = text.substr(0, question);

    const std::size_t slash = text.find('/');
    std::string_view authority = text.substr(0, slash);
    const std::string_view dbText = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);

    // The password may hold "@": the last one ends the credentials.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view credentials = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const std::size_t colon = credentials.find(':');
        const std::optional<std::string> user = PercentDecoded(credentials.substr(0, colon));
        if (!user)
            return Problem(RedisUrlProblem::Encoding, "user");
        url.user = *user;
        if (colon != std::string_view::npos) {
            const std::optional<std::string> password = PercentDecoded(credentials.substr(colon + 1));
            if (!password)
                return Problem(RedisUrlProblem::Encoding, "password");
            url.password = *password;
            url.hasPassword = true;
        } else if (!url.user.empty()) {
            // "redis://secret@host" is read as a password, as redis-cli reads it.
            url.password = url.user;
            url.user.clear();
            url.hasPassword = true;
        }
    }

    if (RedisUrlParse hostPort = ReadHostPort(authority, url); hostPort.problem != RedisUrlProblem::None)
        return hostPort;
    if (!dbText.empty()) {
        // "/-1" or "/x" is a Database problem; the upper bound is 2^31 - 1.
        const std::optional<long long> db = Number(dbText, 0x7fffffff);
        if (!db)
            return Problem(RedisUrlProblem::Database, dbText);
        url.db = static_cast<int>(*db);
    }
    // Options go last; ReadOptions needs url.tls, set from the scheme.
    if (RedisUrlParse options = ReadOptions(query, url); options.problem != RedisUrlProblem::None)
        return options;

    RedisUrlParse parse;
    parse.url = std::move(url);
    return parse;
}

std::string RedactedRedisUrl(const RedisUrl& url)
{
    // Appended piece by piece: GCC 12 misreads "[" + std::string as overlapping copies.
    std::string text = url.tls ? "rediss://" : "redis://";
    if (!url.user.empty() || url.hasPassword)
        text.append(url.user).append(url.hasPassword ? ":***" : "").append("@");
    const bool bracketed = url.host.find(':') != std::string::npos;
    text.append(bracketed ? "[" : "").append(url.host).append(bracketed ? "]" : "");
    text.append(":").append(std::to_string(url.port)).append("/").append(std::to_string(url.db));
    return text;
}

} // namespace harvina
