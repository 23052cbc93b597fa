#pragma once

#include <string_view>

namespace harvina {

// Which pass of a page found a domain.
enum class DomainPass { Text, Link };

// One domain a job accepted: counted, and handed to every sink in the order
// the job accepted it. Texts are local; the views live for the call only.
struct AcceptedDomain {
    std::string_view domain;
    std::string_view page; // the address the page was fetched from
    DomainPass pass = DomainPass::Text;
};

} // namespace harvina
