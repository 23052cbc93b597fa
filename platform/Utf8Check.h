#pragma once

#include <cstddef>
#include <string_view>

namespace harvina {

// Tells whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF), fed in pieces of any size.
class Utf8Check {
public:
    // False once the bytes so far cannot be UTF-8.
    bool Feed(std::string_view bytes);
    // True when everything fed was UTF-8 and no sequence is left unfinished.
    [[nodiscard]] bool Complete() const { return valid_ && pending_ == 0; }
    // True when a sequence of two or more bytes was seen.
    [[nodiscard]] bool SawMultiByte() const { return multiByte_; }

private:
    bool valid_ = true;
    bool multiByte_ = false;
    int pending_ = 0;             // continuation bytes still expected
    unsigned char lower_ = 0x80;  // bounds of the next continuation byte
    unsigned char upper_ = 0xBF;
};

// The whole text at once.
[[nodiscard]] bool IsUtf8(std::string_view bytes);

} // namespace harvina
