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
    // The same for a page the caller gives away: it is let go after the first step,
    // so the pass holds two buffers of the page's size at a time, not three.
    void Run(std::string&& spacedPage);

    [[nodiscard]] size_t MatchCount() const { return matches_.size() / 2; }
    // 0-based; a view of Text(), valid until the next Run.
    [[nodiscard]] std::string_view Match(size_t k) const;
    // The cleaned text the matches were found in.
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    // `owned`, when given, holds `spacedPage` and is let go once read.
    void RunOn(std::string_view spacedPage, std::string* owned);

    std::string text_;
    std::vector<size_t> matches_; // begin and end of each match in text_
};

} // namespace harvina
