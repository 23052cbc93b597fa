#pragma once

#include <cstddef>
#include <string_view>

namespace harvina {

// The next place of a short ASCII needle at or after a position, remembered: while the
// positions asked for rise, the text is read once however often it is asked. The
// needle's first byte must be one that never lies inside a character (below 0x30 or
// 0x3A-0x3F), so every place found is a character boundary. Case folding, when asked
// for, touches A-Z, and the needle is then written in lower case.
class NextLiteral {
public:
    static constexpr size_t npos = std::string_view::npos;

    NextLiteral(std::string_view needle, bool ignoreCase) : needle_(needle), ignoreCase_(ignoreCase) {}

    void Start(std::string_view text);
    [[nodiscard]] size_t At(size_t from);

private:
    std::string_view needle_;
    bool ignoreCase_;
    std::string_view text_;
    size_t searchedFrom_ = 0; // where the remembered search began
    size_t found_ = npos;     // its result
};

} // namespace harvina
