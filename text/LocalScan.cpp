/*
 * Searches local text for bytes and byte patterns while keeping matches on character boundaries.
 * FindLocal picks candidates with FindEitherByte; when the needle's first byte can also sit inside
 * a unit, it proves a candidate is a unit start by stepping back to a byte that only starts units
 * and walking forward with AdvanceUnits. The boundary it reaches is remembered, so later
 * candidates resume from there. FindBytes needs no boundary check and lowers text bytes as it
 * compares, which is what LowerBytes would produce.
 */
#include "text/LocalScan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harvina {
size_t AdvanceUnits(std::string_view text, size_t from, size_t target)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = from;
    while (i < target) {
        // Eight bytes without a high bit are eight one-byte units, skipped at once; the word is
        // read only when all eight lie before `target`.
        if (i + 8 <= target) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        // A unit that straddles `target` is walked whole, so the result can pass `target`.
        i += bytes[i] < 0x80 ? 1 : LocalUnitAt(text, i);
    }
    return i;
}

bool MatchesAt(std::string_view text, size_t at, std::string_view needle, bool ignoreCase)
{
    // The subtraction runs only once `at` is within the text, so it cannot wrap.
    if (at > text.size() || text.size() - at < needle.size())
        return false;
    if (needle.empty())
        return true;
    if (!ignoreCase)
        return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
    // Only one-byte needle units are folded; a multi-byte unit must match byte for byte.
    for (size_t k = 0; k < needle.size();) {
        if (static_cast<unsigned char>(needle[k]) < 0x80) {
            if (FoldAscii(text[at + k]) != FoldAscii(needle[k]))
                return false;
            ++k;
            continue;
        }
        const size_t unit = LocalUnitAt(needle, k);
        if (std::memcmp(text.data() + at + k, needle.data() + k, unit) != 0)
            return false;
        k += unit;
    }
    return true;
}

size_t FindLocal(std::string_view text, std::string_view needle, size_t from, bool ignoreCase)
{
    constexpr size_t npos = std::string_view::npos;
    if (needle.empty() || from > text.size() || text.size() - from < needle.size())
        return npos;
    const char first = needle[0];
    // Only a letter has two cases to look for; for anything else both bytes are equal and
    // FindEitherByte falls back to memchr.
    const bool folds = ignoreCase && FoldAscii(first) >= 'a' && FoldAscii(first) <= 'z';
    const char lower = folds ? FoldAscii(first) : first;
    const char upper = folds ? static_cast<char>(lower - ('a' - 'A')) : first;
    const bool needsBoundary = !AlwaysUnitStart(static_cast<unsigned char>(first));
    // For example, a text of 10 bytes and a needle of 3 give end 8, so candidates are 0 to 7.
    const size_t end = text.size() - needle.size() + 1; // candidates lie below this
    size_t boundary = from; // a known unit start; every byte is walked at most twice
    for (size_t p = FindEitherByte(text, from, end, lower, upper); p != npos;
         p = FindEitherByte(text, p + 1, end, lower, upper)) {
        bool aligned = true;
        if (needsBoundary) {
            // A candidate before `boundary` lies inside the unit that the last walk stepped over,
            // so it is rejected without walking.
            if (p >= boundary) {
                size_t j = p;
                // The step back stops at a byte that only starts units, or at the known boundary;
                // either is a unit start to walk from.
                while (j > boundary && !AlwaysUnitStart(static_cast<unsigned char>(text[j])))
                    --j;
                boundary = AdvanceUnits(text, j, p);
            }
            aligned = boundary == p;
        }
        if (aligned && MatchesAt(text, p, needle, ignoreCase))
            return p;
    }
    return npos;
}

size_t FindEitherByte(std::string_view text, size_t from, size_t end, char a, char b)
{
    constexpr size_t npos = std::string_view::npos;
    if (from >= end)
        return npos;
    const char* data = text.data();
    if (a == b) {
        const void* hit = std::memchr(data + from, a, end - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : npos;
    }
    size_t i = from;
#if defined(__SSE2__)
    // One pass for both bytes: searching each apart re-reads the text up to the
    // other's next place after every candidate.
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    // Each block sets one mask bit per lane holding either byte; the lowest set bit is the first
    // hit.
    for (; end - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second)));
        if (mask != 0)
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    // The tail of fewer than sixteen bytes, or the whole range without SSE2.
    for (; i < end; ++i) {
        if (data[i] == a || data[i] == b)
            return i;
    }
    return npos;
}

size_t FindBytes(std::string_view text, std::string_view pattern, size_t from, bool lowered)
{
    constexpr size_t npos = std::string_view::npos;
    const size_t n = text.size();
    if (pattern.empty() || from > n || n - from < pattern.size())
        return npos;
    const char* data = text.data();
    // Only the text is folded; the pattern is compared as given.
    const auto fold = [lowered](char c) { return lowered ? FoldAscii(c) : c; };
    const auto rest = [&](size_t at) {
        for (size_t k = 1; k < pattern.size(); ++k) {
            if (fold(data[at + k]) != pattern[k])
                return false;
        }
        return true;
    };
    if (pattern.size() == 1) {
        for (size_t at = from; at < n; ++at) {
            if (fold(data[at]) == pattern[0])
                return at;
        }
        return npos;
    }
    const size_t last = n - pattern.size(); // the last place a match may start
    size_t at = from;
#if defined(__SSE2__)
    // Candidates are places of the first and the last byte, sixteen places at a time.
    const size_t lastOffset = pattern.size() - 1;
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i final = _mm_set1_epi8(pattern[lastOffset]);
    const __m128i upperA = _mm_set1_epi8('A' - 1);
    const __m128i upperZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    auto lower = [&](__m128i v) {
        if (!lowered)
            return v;
        // Bytes above 0x7F compare as negative and so are never taken for A-Z.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(v, upperA), _mm_cmplt_epi8(v, upperZ));
        return _mm_or_si128(v, _mm_and_si128(upper, caseBit));
    };
    // The loop runs while the last block's far load, up to at + lastOffset + 15, stays below n;
    // for example, n 20 and a pattern of 4 give last 16, so blocks run only for at 0 and 1.
    for (; at + 16 <= last + 1; at += 16) {
        const __m128i v0 = lower(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
        const __m128i v1 = lower(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + lastOffset)));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v0, first), _mm_cmpeq_epi8(v1, final))));
        while (mask != 0) {
            const size_t candidate = at + static_cast<size_t>(std::countr_zero(mask));
            if (rest(candidate))
                return candidate;
            // Clears the lowest set bit, so the candidates are tried in rising order.
            mask &= mask - 1;
        }
    }
#endif
    // Continues from where the blocks stopped and checks every remaining start up to `last`.
    for (; at <= last; ++at) {
        if (fold(data[at]) == pattern[0] && rest(at))
            return at;
    }
    return npos;
}

std::string LowerBytes(std::string_view text)
{
    std::string out;
    LowerBytes(text, out);
    return out;
}

void LowerBytes(std::string_view text, std::string& out)
{
    out.assign(text);
    for (char& c : out)
        c = FoldAscii(c);
}

} // namespace harvina
