#include "text/SpaceBrackets.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harvina {
namespace {

constexpr size_t kBlock = 16;

// A bit per bracket among the 16 bytes at `p`.
unsigned BracketMask(const char* p)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')))));
#else
    unsigned mask = 0;
    for (size_t k = 0; k < kBlock; ++k)
        mask |= static_cast<unsigned>(p[k] == '<' || p[k] == '>') << k;
    return mask;
#endif
}

// Sixteen bytes from `from` to `to`, inline: most runs between brackets are short,
// and a library call per run costs more than the copy.
void CopyBlock(char* to, const char* from)
{
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
    std::memcpy(to, from, kBlock);
#endif
}

// Brackets in the text; the first `whole` bytes are counted sixteen at a time.
size_t CountBrackets(std::string_view text, size_t whole)
{
    size_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    // Per-lane tallies (each match adds one), summed before any lane can wrap.
    const __m128i zero = _mm_setzero_si128();
    while (at < whole) {
        __m128i tally = zero;
        for (int round = 0; round < 255 && at < whole; ++round, at += kBlock) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
            tally = _mm_sub_epi8(tally, hits);
        }
        const __m128i sums = _mm_sad_epu8(tally, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < text.size(); ++at)
        count += text[at] == '<' || text[at] == '>';
    return count;
}

} // namespace

std::string SpaceBrackets(std::string_view page)
{
    const size_t n = page.size();
    const size_t whole = n - n % kBlock;
    const size_t brackets = CountBrackets(page, whole);

    // Runs between brackets are copied a block at a time; the slack at the end takes
    // what the last copy writes past its run, and every such byte is written over.
    std::string spaced(n + brackets + kBlock, '\0');
    char* out = spaced.data();
    const char* in = page.data();
    const auto copyRun = [&](size_t from, size_t to) {
        for (size_t at = from; at < to; at += kBlock) {
            if (n - at >= kBlock)
                CopyBlock(out + (at - from), in + at);
            else
                std::memcpy(out + (at - from), in + at, n - at);
        }
        out += to - from;
    };
    const auto putBracket = [&](char c) {
        out[0] = c == '<' ? ' ' : '>';
        out[1] = c == '<' ? '<' : ' ';
        out += 2;
    };
    size_t copied = 0;
    for (size_t at = 0; at < whole; at += kBlock) {
        for (unsigned mask = BracketMask(in + at); mask != 0; mask &= mask - 1) {
            const size_t bracket = at + static_cast<size_t>(std::countr_zero(mask));
            copyRun(copied, bracket);
            putBracket(in[bracket]);
            copied = bracket + 1;
        }
    }
    for (size_t at = whole; at < n; ++at) {
        if (in[at] == '<' || in[at] == '>') {
            copyRun(copied, at);
            putBracket(in[at]);
            copied = at + 1;
        }
    }
    copyRun(copied, n);
    spaced.resize(n + brackets);
    return spaced;
}

} // namespace harvina
