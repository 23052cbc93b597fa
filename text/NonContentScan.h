#pragma once

#include <array>

#include "text/ByteCursor.h"
#include "text/NextLiteral.h"
#include "text/PatternScan.h"

namespace harvina {

// "<input[^<]*>|<head[\s\S]*?>[\s\S]*?/head>|<button...|<select...|<script...|
// <style...|<object[\s\S]*?>[\s\S]*?/object>|<textarea[\s\S]+?>|</textarea>", case
// ignored. Every alternative starts with "<" and a name, so at most one applies at a
// place; brackets and "/" never lie inside a character, so the scan works on bytes.
class NonContentScan final : public PatternScan {
public:
    void Start(std::string_view text) override;
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;

private:
    // The end of the match of the alternative at the "<" at `at`, npos when it fails.
    size_t MatchAt(size_t at);
    size_t InputEnd(size_t from) const;       // "<input" ends here
    size_t PairedEnd(size_t name, size_t k);  // the k-th lazy alternative
    size_t NextBracket(size_t from);          // the first ">" at or after `from`

    std::string_view text_;
    ByteCursor tagStarts_{{}, '<', '<'};
    // "head", "button", "select", "script", "style", "object": an opening tag, then
    // the first "/name>" after it.
    std::array<NextLiteral, 6> closings_{{{"/head>", true},
                                          {"/button>", true},
                                          {"/select>", true},
                                          {"/script>", true},
                                          {"/style>", true},
                                          {"/object>", true}}};
    size_t bracket_ = 0;
    size_t bracketFrom_ = 0;
};

} // namespace harvina
