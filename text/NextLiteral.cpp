#include "text/NextLiteral.h"

#include "text/LocalScan.h"


namespace harvina {

void NextLiteral::Start(std::string_view text)
{
    text_ = text;
    searchedFrom_ = npos;
    found_ = npos;
}

size_t NextLiteral::At(size_t from)
{
    // The remembered answer holds for every position between its search start and
    // the place it found (or beyond, when it found none).
    if (searchedFrom_ != npos && from >= searchedFrom_ && (found_ == npos || from <= found_))
        return found_;
    searchedFrom_ = from;
    found_ = FindBytes(text_, needle_, from, ignoreCase_);
    return found_;
}

} // namespace harvina
