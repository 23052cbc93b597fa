#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harvina {

// The text pass over one page as the page worker runs it: TextCleaner::RemoveComments,
// RemoveNonContent and HtmlToText (options left out), then every match of the address
// pattern in what is left, each exactly as those operations and RegexMatcher give it.
// The steps share two buffers instead of a copy each, and the patterns are matched on
// the local text directly, so a page needs at most about three times its size.
class PageTextPass {
public:
    // `spacedPage` is the page after its brackets were spaced.
    void Run(std::string_view spacedPage);

    [[nodiscard]] size_t MatchCount() const { return matches_.size() / 2; }
    // 0-based; a view of Text(), valid until the next Run.
    [[nodiscard]] std::string_view Match(size_t k) const;
    // The cleaned text the matches were found in.
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::vector<size_t> matches_; // begin and end of each match in text_
};

} // namespace harvina
