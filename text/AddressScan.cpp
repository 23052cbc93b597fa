#include "text/AddressScan.h"

#include "text/LocalScan.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harvina {
namespace {

constexpr size_t npos = std::string_view::npos;

constexpr unsigned char kScheme = 1; // [a-zA-z] with case ignored: letters and "[\]^_`"
constexpr unsigned char kHost = 2;   // [0-9a-bA-Z\.\-] with case ignored: digits, letters, "." and "-"

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 'A'; c <= 'z'; ++c)
            of[c] |= kScheme;
        for (int c = '0'; c <= '9'; ++c)
            of[c] |= kHost;
        for (int c = 'A'; c <= 'Z'; ++c) {
            of[c] |= kHost;
            of[c + ('a' - 'A')] |= kHost;
        }
        of[static_cast<unsigned char>('.')] |= kHost;
        of[static_cast<unsigned char>('-')] |= kHost;
    }
};
constexpr ByteClasses kClasses;

bool IsSchemeByte(unsigned char c) { return (kClasses.of[c] & kScheme) != 0; }
bool IsHostByte(unsigned char c) { return (kClasses.of[c] & kHost) != 0; }
bool IsLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

#if defined(__SSE2__)
// Bytes between lo and hi, as an unsigned range test moved into the signed range.
__m128i InRange(__m128i v, char lo, char hi)
{
    const __m128i biased = _mm_xor_si128(_mm_sub_epi8(v, _mm_set1_epi8(lo)), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_cmplt_epi8(biased, _mm_set1_epi8(static_cast<char>(0x80 + (hi - lo + 1))));
}

// A bit per byte of the 16 at `p` that is a host character.
unsigned HostMask(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i letters = InRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i signs = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(InRange(v, '0', '9'), letters), signs)));
}

// Are the 16 bytes at `p` all between 0x81 and 0xFE (as signed bytes: above -128 and
// below -1)?
bool AllWideBytes(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i wide = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0x80))),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xFF))));
    return _mm_movemask_epi8(wide) == 0xFFFF;
}

// A bit per byte of the 16 at `p` that is a ".".
unsigned DotMask(const char* p)
{
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('.'))));
}
#endif

// The first place at or after `from` (a character start) whose byte may begin a match
// or a wider character: a letter, "[\]^_`", a digit, ".", "-" or a byte from 0x80 up.
// Bytes before it are single-byte characters that no alternative starts with. Blocks
// of sixteen only: the caller walks the rest.
size_t SkipPlainBytes(std::string_view text, size_t from)
{
#if defined(__SSE2__)
    for (const size_t n = text.size(); n - from >= 16; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const __m128i signs = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
        const __m128i classed = _mm_or_si128(_mm_or_si128(InRange(v, '0', '9'), InRange(v, 'A', 'z')), signs);
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(classed) | _mm_movemask_epi8(v));
        if (mask != 0)
            return from + static_cast<size_t>(std::countr_zero(mask));
    }
#else
    static_cast<void>(text);
#endif
    return from;
}

// The length of the ending (dot included) that starts at the "." at `dot`, 0 when
// none; `left` bytes of the run follow the dot. No two endings match at one place, so
// the letter after the dot picks the few to try.
size_t EndingAt(std::string_view text, size_t dot, size_t left)
{
    const auto rest = [&](std::string_view tail) {
        if (tail.size() > left)
            return false;
        for (size_t k = 1; k < tail.size(); ++k) {
            if (FoldAscii(text[dot + 1 + k]) != tail[k])
                return false;
        }
        return true;
    };
    const auto either = [&](std::string_view a, std::string_view b) -> size_t {
        return rest(a) ? a.size() + 1 : rest(b) ? b.size() + 1 : 0;
    };
    switch (FoldAscii(text[dot + 1])) {
    case 'c': return rest("cn") ? 3 : either("cc", "com");
    case 'n': return either("net", "name");
    case 'o': return rest("org") ? 4 : 0;
    case 'i': return rest("info") ? 5 : 0;
    case 't': return either("top", "tw");
    case 'r': return rest("ren") ? 4 : 0;
    case 'x': return rest("xyz") ? 4 : 0;
    case 'w': return rest("wang") ? 5 : 0;
    case 'p': return rest("pw") ? 3 : 0;
    case 'h': return rest("hk") ? 3 : 0;
    default: return 0;
    }
}

} // namespace

void AddressScan::Start(std::string_view text)
{
    text_ = text;
    schemeRunEnd_ = 0;
    schemeRunFails_ = false;
    hostRunEnd_ = 0;
    endingAt_ = npos;
    lettersTail_ = 0;
    endingLength_ = 0;
}

size_t AddressScan::HostEnd(size_t from) const
{
    const size_t n = text_.size();
    size_t end = from;
#if defined(__SSE2__)
    for (; end + 16 <= n; end += 16) {
        const unsigned outside = ~HostMask(text_.data() + end) & 0xFFFFu;
        if (outside != 0)
            return end + static_cast<size_t>(std::countr_zero(outside));
    }
#endif
    while (end < n && IsHostByte(static_cast<unsigned char>(text_[end])))
        ++end;
    return end;
}

size_t AddressScan::LastEnding(size_t runStart, size_t runEnd, size_t& length) const
{
    // Every ending is host characters only, so it lies within the run, and the
    // shortest takes three bytes.
    if (runEnd - runStart < 3)
        return npos;
    const char* bytes = text_.data();
    const auto tryDot = [&](size_t dot) {
        length = EndingAt(text_, dot, runEnd - dot - 1);
        return length != 0;
    };
    size_t end = runEnd - 2; // dots lie below this
#if defined(__SSE2__)
    for (; end - runStart >= 16; end -= 16) {
        for (unsigned dots = DotMask(bytes + end - 16); dots != 0;) {
            const unsigned top = 31u - static_cast<unsigned>(std::countl_zero(dots));
            if (tryDot(end - 16 + top))
                return end - 16 + top;
            dots &= ~(1u << top);
        }
    }
#endif
    for (; end > runStart; --end) {
        if (bytes[end - 1] == '.' && tryDot(end - 1))
            return end - 1;
    }
    return npos;
}

bool AddressScan::Find(size_t from, std::vector<size_t>& spans)
{
    const size_t n = text_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    // The run ends live in locals inside the loop: the text's bytes may alias members.
    size_t schemeRunEnd = schemeRunEnd_;
    bool schemeRunFails = schemeRunFails_;
    size_t hostRunEnd = hostRunEnd_;
    size_t endingAt = endingAt_;
    size_t lettersTail = lettersTail_;
    const auto keep = [&] {
        schemeRunEnd_ = schemeRunEnd;
        schemeRunFails_ = schemeRunFails;
        hostRunEnd_ = hostRunEnd;
        endingAt_ = endingAt;
        lettersTail_ = lettersTail;
    };
    for (size_t at = from; at < n;) {
        const unsigned char c = bytes[at];
        const unsigned char cls = kClasses.of[c];
        if (cls == 0) {
            // Mostly blanks, punctuation and runs of two-byte characters.
            if (c < 0x80) {
                at = SkipPlainBytes(text_, at + 1);
                continue;
            }
#if defined(__SSE2__)
            // Sixteen bytes of 0x81-0xFE from a character start are eight two-byte
            // characters, as the pairwise walk below would read them.
            while (n - at >= 16 && AllWideBytes(text_.data() + at))
                at += 16;
#endif
            while (at + 1 < n && bytes[at] >= 0x81 && bytes[at] != 0xFF && bytes[at + 1] >= 0x40 &&
                   bytes[at + 1] != 0x7F && bytes[at + 1] != 0xFF)
                at += 2;
            if (at < n && bytes[at] >= 0x80)
                at += LocalUnitAt(text_, at);
            continue;
        }
        if (cls & kScheme) {
            // Letters, then "://", then at least one host character. The letters cannot
            // give back: a shorter run is followed by a letter, not ":".
            if (at >= schemeRunEnd) {
                schemeRunEnd = at + 1;
                while (schemeRunEnd < n && IsSchemeByte(bytes[schemeRunEnd]))
                    ++schemeRunEnd;
                schemeRunFails = n - schemeRunEnd < 4 || bytes[schemeRunEnd] != ':' || bytes[schemeRunEnd + 1] != '/' ||
                                 bytes[schemeRunEnd + 2] != '/' || !IsHostByte(bytes[schemeRunEnd + 3]);
            }
            if (!schemeRunFails) {
                keep();
                SetSpans(spans, at, HostEnd(schemeRunEnd + 3), at, schemeRunEnd + 3, kUnset, kUnset);
                return true;
            }
            // "www", any character but a line break, then at least one host character.
            if ((c | 0x20) == 'w' && n - at > 4 && (bytes[at + 1] | 0x20) == 'w' && (bytes[at + 2] | 0x20) == 'w' &&
                bytes[at + 3] != '\r' && bytes[at + 3] != '\n') {
                const size_t afterAny = at + 3 + LocalUnitAt(text_, at + 3);
                const size_t end = HostEnd(afterAny);
                if (end > afterAny) {
                    keep();
                    SetSpans(spans, at, end, at, afterAny, kUnset, kUnset);
                    return true;
                }
            }
        }
        if (cls & kHost) {
            // Host characters as far as they go, given back to the last ending that
            // leaves at least one before it.
            if (at >= hostRunEnd) {
                hostRunEnd = HostEnd(at);
                endingAt = LastEnding(at, hostRunEnd, endingLength_);
                lettersTail = hostRunEnd;
                while (lettersTail > at && IsLetter(bytes[lettersTail - 1]))
                    --lettersTail;
            }
            if (endingAt != npos && endingAt > at) {
                keep();
                SetSpans(spans, at, endingAt + endingLength_, kUnset, kUnset, endingAt, endingAt + endingLength_);
                return true;
            }
            // The run has no ending left. Its letters before the last digit, "." or
            // "-" are never followed by "://", so only a "www" can start a match there.
            if (at + 1 < lettersTail) {
                const size_t w = FindEitherByte(text_, at + 1, lettersTail, 'w', 'W');
                at = w == npos ? lettersTail : w;
                continue;
            }
        }
        ++at;
    }
    keep();
    return false;
}

} // namespace harvina
