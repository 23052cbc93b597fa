#include "text/TagScan.h"

#include <cstring>

namespace harvina {

bool TagScan::Find(size_t from, std::vector<size_t>& spans)
{
    const size_t n = text_.size();
    if (from >= n)
        return false;
    const auto* lt = static_cast<const char*>(std::memchr(text_.data() + from, '<', n - from));
    if (!lt)
        return false;
    const auto begin = static_cast<size_t>(lt - text_.data());
    // The first ">" from the second byte after "<": the byte right after it is taken by
    // the run even when it is ">", and a longer character after it holds no ">".
    if (begin + 2 >= n)
        return false;
    const auto* gt = static_cast<const char*>(std::memchr(text_.data() + begin + 2, '>', n - begin - 2));
    // Without a ">" after this "<" there is none after any later one either.
    if (!gt)
        return false;
    SetSpans(spans, begin, static_cast<size_t>(gt - text_.data()) + 1);
    return true;
}

} // namespace harvina
