/*
 * Converts host names between UTF-8 and ASCII with libidn2. Each result is copied into a
 * std::string, and the library's buffer is released through a unique_ptr that calls idn2_free. The
 * reverse direction checks its output by converting it forward again.
 */
#include "platform/IdnaHost.h"

#include <idn2.h>
#include <memory>

namespace harvina {
namespace {

struct IdnDeleter {
    void operator()(char* text) const { idn2_free(text); }
};

std::optional<std::string> Lookup(const std::string& host, int flags)
{
    char* converted = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(host.c_str()),
                                  reinterpret_cast<uint8_t**>(&converted), flags | IDN2_NFC_INPUT);
    // Takes ownership before the result is checked, so the buffer is freed on every path,
    // including failure.
    const std::unique_ptr<char, IdnDeleter> owner(converted);
    if (rc != IDN2_OK || !converted)
        return std::nullopt;
    return std::string(converted);
}

} // namespace

std::optional<std::string> AsciiHostName(std::string_view utf8Host)
{
    // The library is given a C string, which would end at an embedded NUL, so such names and empty
    // ones are refused up front.
    if (utf8Host.empty() || utf8Host.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string host(utf8Host);
    // The transitional rules are tried only when the non-transitional lookup fails.
    if (auto ascii = Lookup(host, IDN2_NONTRANSITIONAL))
        return ascii;
    return Lookup(host, IDN2_TRANSITIONAL);
}

std::optional<std::string> UnicodeHostName(std::string_view asciiHost)
{
    if (asciiHost.empty() || asciiHost.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string host(asciiHost);
    char* converted = nullptr;
    const int rc = idn2_to_unicode_8z8z(host.c_str(), &converted, 0);
    const std::unique_ptr<char, IdnDeleter> owner(converted);
    if (rc != IDN2_OK || !converted)
        return std::nullopt;
    // A label that merely looks like punycode comes back unchanged; one that
    // decodes must also survive the way back, or it named no valid host.
    std::string unicode(converted);
    if (unicode != host && !AsciiHostName(unicode))
        return std::nullopt;
    return unicode;
}

} // namespace harvina
