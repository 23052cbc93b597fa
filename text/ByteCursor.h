#pragma once

#include <bit>
#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harvina {

// The places of one or two given bytes in a text, in rising order, read sixteen bytes
// at a time: stepping from one place to the next is a bit test, not a search call.
class ByteCursor {
public:
    static constexpr size_t npos = std::string_view::npos;

    ByteCursor(std::string_view text, char a, char b) : text_(text), a_(a), b_(b) {}

    // The first place at or after `from` holding either byte, npos when none. `from`
    // never falls below the previous call's.
    [[nodiscard]] size_t Next(size_t from)
    {
        const size_t n = text_.size();
        while (from < n) {
            if (!loaded_ || from < block_ || from >= block_ + kBlock) {
                if (n - from < kBlock) {
                    for (; from < n; ++from) {
                        if (text_[from] == a_ || text_[from] == b_)
                            return from;
                    }
                    return npos;
                }
                block_ = from;
                mask_ = Mask(text_.data() + from);
                loaded_ = true;
            } else {
                mask_ &= ~0u << (from - block_);
            }
            if (mask_ != 0)
                return block_ + static_cast<size_t>(std::countr_zero(mask_));
            from = block_ + kBlock;
        }
        return npos;
    }

private:
    static constexpr size_t kBlock = 16;

    unsigned Mask(const char* p) const
    {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a_)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b_)))));
#else
        unsigned mask = 0;
        for (size_t k = 0; k < kBlock; ++k)
            mask |= static_cast<unsigned>(p[k] == a_ || p[k] == b_) << k;
        return mask;
#endif
    }

    std::string_view text_;
    char a_;
    char b_;
    size_t block_ = 0;   // the first place of the block whose mask is held
    unsigned mask_ = 0;  // its places at or after the last `from`
    bool loaded_ = false;
};

} // namespace harvina
