#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/text/ReferenceRegex.h"

namespace harvina::testing {

// What the page worker takes from one fetched page: the cleaned text, the text
// pass's domains (cleaned and lowered) and the link pass's candidates, in order.
struct ChainOutput {
    std::string text;
    std::vector<std::string> textDomains;
    std::vector<std::string> links; // per a element: image flag, "//" flag, host

    bool operator==(const ChainOutput&) const = default;
};

// The chain as the system runs it.
[[nodiscard]] ChainOutput RunChain(std::string_view fetched);

// The same steps written out plainly, every regular expression through the
// reference engine, the line-break and size-comparison steps through ReplaceEach.
[[nodiscard]] ChainOutput ReferenceChain(std::string_view fetched,
                                         ReferenceRegex::Engine engine = ReferenceRegex::Engine::kJit);

} // namespace harvina::testing
