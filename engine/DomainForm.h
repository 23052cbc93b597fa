#pragma once

#include <string>
#include <string_view>

namespace harvina {

// The form in which a job writes its domains, applied after the host clean-up
// and before the duplicate test, so that duplicates are judged as written.
enum class DomainForm {
    Host,        // as extracted
    Registrable, // the registrable domain by the Public Suffix List
    Ascii,       // international names in punycode
    Unicode,     // punycode labels decoded
};

// `domain` (local text) in `form`, as local text; empty when it has no such
// form (a public suffix alone, a name that is no valid international name):
// the domain is then dropped rather than written as it came.
[[nodiscard]] std::string ApplyDomainForm(DomainForm form, std::string_view domain);

} // namespace harvina
