/*
 * Finds the next cleanup span at or after `from` by jumping between dots and hyphens and checking
 * each hit's neighbours; SetSpans records the span, and false means no span remains.
 */
#include "text/HostCleanupScan.h"

#include "text/LocalScan.h"

namespace harvina {

bool HostCleanupScan::Find(size_t from, std::vector<size_t>& spans)
{
    const size_t n = text_.size();
    for (size_t at = from; at < n; ++at) {
        at = FindEitherByte(text_, at, n, '.', '-');
        if (at == std::string_view::npos)
            return false;
        size_t end = at;
        // A double dot is taken first even at a line start, so "..-" there spans only the two
        // dots; a single dot or a hyphen elsewhere is skipped.
        if (at + 1 < n && text_[at] == '.' && text_[at + 1] == '.') {
            while (end < n && text_[end] == '.')
                ++end;
        } else if (at == 0 || text_[at - 1] == '\n' || text_[at - 1] == '\r') {
            while (end < n && (text_[end] == '.' || text_[end] == '-'))
                ++end;
        } else {
            continue;
        }
        SetSpans(spans, at, end);
        return true;
    }
    return false;
}

} // namespace harvina
