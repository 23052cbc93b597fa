#include "engine/DomainForm.h"

#include <optional>

#include "platform/Charset.h"
#include "platform/IdnaHost.h"
#include "platform/PublicSuffix.h"

namespace harvina {

namespace {

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string LocalOrEmpty(const std::optional<std::string>& utf8)
{
    return utf8 ? LocalText(*utf8) : std::string();
}

} // namespace

std::string ApplyDomainForm(DomainForm form, std::string_view domain)
{
    if (domain.empty() || form == DomainForm::Host)
        return std::string(domain);
    const std::string utf8 = Utf8Text(domain);
    if (utf8.empty())
        return {};
    switch (form) {
    case DomainForm::Host:
        break;
    case DomainForm::Registrable:
        return LocalOrEmpty(RegistrableDomain(utf8));
    case DomainForm::Ascii:
        // A plain ASCII name is already in this form; only international ones
        // go through the IDNA rules, which would refuse names such as "a_b.com".
        return IsAscii(utf8) ? std::string(domain) : LocalOrEmpty(AsciiHostName(utf8));
    case DomainForm::Unicode:
        return utf8.find("xn--") == std::string::npos ? std::string(domain) : LocalOrEmpty(UnicodeHostName(utf8));
    }
    return std::string(domain);
}

} // namespace harvina
