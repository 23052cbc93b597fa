/*
 * Turns an address in local text into the form sent on the wire. MakeWireUrl converts non-ASCII
 * text to UTF-8, accepts only http and https, splits the authority into user info, host and port,
 * maps a non-ASCII host through AsciiHostName, and percent-encodes the user info, path, query and
 * fragment by the set for each part. A refused address comes back as its text with a FetchOutcome.
 * WireHeaderUrl falls back to escaping blanks, controls and non-ASCII bytes when the value is no
 * sendable address.
 */
#include "platform/WireUrl.h"

#include "platform/Charset.h"
#include "platform/IdnaHost.h"
#include "platform/LocalString.h"

namespace harvina {
namespace {

enum class Part { UserInfo, Path, Query, Fragment, HeaderText };

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "ftp:" or "file:": what is left of an address of another scheme once a fetch
// has put "http://" in front of it.
bool IsSchemeAndColon(std::string_view text)
{
    // "ftp:" passes; ":" and "1a:" fail.
    if (text.size() < 2 || text.back() != ':' || !IsAsciiLetter(text.front()))
        return false;
    for (const char c : text.substr(0, text.size() - 1)) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// The percent-encode sets of the URL standard for special schemes, by part.
bool NeedsEscape(unsigned char c, Part part)
{
    // These bytes are escaped in every part. '%' is never escaped, so existing %XX escapes stay.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (part) {
    case Part::Path:
    case Part::UserInfo:
        return c == '"' || c == '<' || c == '>' || c == '`' || c == '{' || c == '}';
    case Part::Query:
        return c == '"' || c == '<' || c == '>' || c == '\'';
    case Part::Fragment:
        return c == '"' || c == '<' || c == '>' || c == '`';
    case Part::HeaderText:
        return false;
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text, Part part)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (!NeedsEscape(c, part)) {
            out += byte;
            continue;
        }
        out += '%';
        // 0xE4 becomes "%E4", high nibble first.
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
}

bool HasControlOrBlank(std::string_view text)
{
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

bool IsAscii(std::string_view text)
{
    for (const char byte : text) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

std::string ToUtf8(std::string_view local)
{
    if (IsAscii(local))
        return std::string(local);
    std::string utf8 = Utf8Text(local);
    // An empty conversion result keeps the original bytes.
    return utf8.empty() ? std::string(local) : utf8;
}

WireUrl Refused(std::string_view text, FetchOutcome why)
{
    return WireUrl{std::string(text), why};
}

} // namespace

WireUrl MakeWireUrl(std::string_view localUrl, bool keepFragment)
{
    if (localUrl.empty())
        return Refused(localUrl, FetchOutcome::BadAddress);
    const std::string utf8 = ToUtf8(localUrl);
    const std::string_view url = utf8;
    const bool secure = StartsWithNoCase(url, "https://");
    if (!secure && !StartsWithNoCase(url, "http://"))
        return Refused(url, FetchOutcome::NotHttp);
    const size_t schemeLength = secure ? 8 : 7;
    const std::string_view rest = url.substr(schemeLength);
    // find_first_of gives npos with none of them present, so the authority runs to the end.
    const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = rest.substr(authorityEnd);
    if (IsSchemeAndColon(authority) && tail.starts_with("//"))
        return Refused(url, FetchOutcome::NotHttp);
    if (authority.empty())
        return Refused(url, FetchOutcome::BadAddress);

    // The last '@' ends the user info: "a@b@host" gives user info "a@b" and host "host".
    const size_t at = authority.rfind('@');
    const std::string_view userInfo = at == std::string_view::npos ? std::string_view() : authority.substr(0, at);
    const std::string_view hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::string_view host = hostAndPort;
    std::string_view port;
    // A bracketed IPv6 host such as "[::1]:8080" is not split, so it stays whole as the host.
    if (!hostAndPort.starts_with('[')) {
        // "host:8080" gives host "host" and port ":8080", which is appended unchanged.
        if (const size_t colon = hostAndPort.rfind(':'); colon != std::string_view::npos) {
            host = hostAndPort.substr(0, colon);
            port = hostAndPort.substr(colon);
        }
    }
    if (host.empty() || HasControlOrBlank(host))
        return Refused(url, FetchOutcome::BadAddress);
    std::string wireHost(host);
    if (!IsAscii(host)) {
        const auto ascii = AsciiHostName(host);
        // A host name with no ASCII form is reported as CannotResolve.
        if (!ascii)
            return Refused(url, FetchOutcome::CannotResolve);
        wireHost = *ascii;
    }

    WireUrl wire;
    std::string& out = wire.text;
    out.reserve(url.size() + url.size() / 2);
    // The scheme keeps the case it was written in.
    out.append(url.substr(0, schemeLength));
    if (at != std::string_view::npos) {
        AppendEscaped(out, userInfo, Part::UserInfo);
        out += '@';
    }
    out += wireHost;
    out.append(port);
    std::string_view fragment;
    // The fragment is cut first, so a '?' after '#' stays in the fragment.
    if (const size_t hash = tail.find('#'); hash != std::string_view::npos) {
        fragment = tail.substr(hash);
        tail = tail.substr(0, hash);
    }
    const size_t question = tail.find('?');
    AppendEscaped(out, tail.substr(0, question), Part::Path);
    if (question != std::string_view::npos)
        AppendEscaped(out, tail.substr(question), Part::Query);
    if (keepFragment)
        AppendEscaped(out, fragment, Part::Fragment);
    return wire;
}

std::string WireHeaderUrl(std::string_view localValue)
{
    WireUrl wire = MakeWireUrl(localValue, true);
    if (wire.refusal == FetchOutcome::Ok)
        return std::move(wire.text);
    std::string out;
    // Part::HeaderText escapes only blanks, controls, DEL and bytes from 0x80 up.
    AppendEscaped(out, ToUtf8(localValue), Part::HeaderText);
    return out;
}

} // namespace harvina
