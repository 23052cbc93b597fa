#pragma once

#include <string>
#include <string_view>

namespace harvina {

// Steps 2 to 4 of TextCleaner::HtmlToText with its options left out, in one pass:
// every start of a p tag, p end tag and break tag begins a new line (CR LF before its
// "<"), "Width" or "Height" right before "<" or ">" turns the bracket full-width, and
// every tag (the shortest run from "<" to a later ">" with a character between) goes.
// The text is read once and written once, into `out` (replaced whole).
void StripTags(std::string_view text, std::string& out);

// The item among "<p", "</p>", "<br>", "</ br>", "</br>" and "<br />" that is written
// (A-Z folded) at the "<" at `at`, as the list spells it; empty when none is. An item
// replaced by CR LF and itself takes that spelling wherever it stays in the text.
[[nodiscard]] std::string_view LineTagAt(std::string_view text, size_t at);

} // namespace harvina
