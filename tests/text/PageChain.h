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

// The chain through the cleaner's operations and the matcher, one after the other.
[[nodiscard]] ChainOutput RunChain(std::string_view fetched);
// The same with the text pass through PageTextPass, as the page worker runs it.
[[nodiscard]] ChainOutput RunPageTextPassChain(std::string_view fetched);

// TextCleaner::HtmlToText (options left out) written out plainly: the line-break and
// size-comparison steps through ReplaceEach, the tags through the reference engine.
[[nodiscard]] std::string ReferenceHtmlToText(std::string_view text,
                                              ReferenceRegex::Engine engine = ReferenceRegex::Engine::kJit);

// The same steps written out plainly, every regular expression through the
// reference engine, the line-break and size-comparison steps through ReplaceEach.
[[nodiscard]] ChainOutput ReferenceChain(std::string_view fetched,
                                         ReferenceRegex::Engine engine = ReferenceRegex::Engine::kJit);

} // namespace harvina::testing
