/*
 * Finds single-line HTML comments and block comments, whichever starts first, using four literal
 * searchers over one text. A kind is switched off once its closing literal no longer follows any
 * start. lineBreak_ caches the next CR or LF for the last comment body probed. Start must run
 * before Find.
 */
#include "text/CommentScan.h"

#include "text/LocalScan.h"

namespace harvina {

void CommentScan::Start(std::string_view text)
{
    text_ = text;
    for (NextLiteral* literal : {&commentStart_, &commentEnd_, &blockStart_, &blockEnd_})
        literal->Start(text);
    lineBreak_ = 0;
    lineBreakFrom_ = std::string_view::npos;
    commentsLeft_ = true;
    blocksLeft_ = true;
}

bool CommentScan::Find(size_t from, std::vector<size_t>& spans)
{
    constexpr size_t npos = std::string_view::npos;
    const size_t n = text_.size();
    while (from < n) {
        const size_t comment = commentsLeft_ ? commentStart_.At(from) : npos;
        const size_t block = blocksLeft_ ? blockStart_.At(from) : npos;
        if (comment == npos && block == npos)
            return false;
        // The two starts never share a place, so the nearer one is tried alone.
        if (comment < block) {
            // The lazy run stops at the first "-->" and may not cross a line break.
            const size_t end = commentEnd_.At(comment + 4);
            if (end == npos) {
                commentsLeft_ = false;
                continue;
            }
            // The cached line break is reused while the body start lies between lineBreakFrom_ and
            // lineBreak_, where no CR or LF exists.
            if (lineBreakFrom_ == npos || comment + 4 < lineBreakFrom_ || (lineBreak_ != npos && comment + 4 > lineBreak_)) {
                lineBreakFrom_ = comment + 4;
                lineBreak_ = FindEitherByte(text_, comment + 4, n, '\r', '\n');
            }
            if (lineBreak_ == npos || lineBreak_ > end) {
                SetSpans(spans, comment, end + 3);
                return true;
            }
            // A line break before "-->" fails only this start; a later "<!--" may still fit on one
            // line, so the search moves on one byte.
            from = comment + 1;
            continue;
        }
        const size_t end = blockEnd_.At(block + 2);
        if (end == npos) {
            blocksLeft_ = false;
            continue;
        }
        SetSpans(spans, block, end + 2);
        return true;
    }
    return false;
}

} // namespace harvina
