#include "web/DecodeBody.h"

#include "platform/Charset.h"
#include "platform/GzipInflater.h"
#include "platform/LargePageGate.h"
#include "text/ContainsKeywords.h"
#include "text/TextBetween.h"
#include "text/TextSearch.h"
#include "web/WebStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace harvina {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

const char* CharsetName(int code)
{
    switch (code) {
    case kCharsetUtf8: return "UTF-8";
    case kCharsetUtf16Le: return "UTF-16LE";
    case kCharsetUtf16Be: return "UTF-16BE";
    case kCharsetBig5: return "BIG5";
    case kCharsetBig5Hkscs: return "BIG5-HKSCS";
    default: return nullptr;
    }
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// F0 to F4 with a second byte that keeps the code point within U+10000 to U+10FFFF.
bool IsFourByteStart(unsigned char lead, unsigned char second)
{
    if (lead == 0xF0)
        return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4)
        return second >= 0x80 && second <= 0x8F;
    return lead >= 0xF1 && lead <= 0xF3 && IsContinuation(second);
}

// Where the run of bytes below 0x80 from `from` ends, eight bytes at a time.
size_t AsciiRunEnd(std::string_view bytes, size_t from)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    size_t i = from;
    while (i + sizeof(std::uint64_t) <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHighBits)
            break;
        i += sizeof word;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool MetaMatches(std::string_view meta, std::string_view list)
{
    KeywordOptions options;
    options.anyOne = true;
    options.separator = "[fg]";
    return ContainsKeywords(meta, ExpandQuotes(list), options);
}

// Is there a "<meta" (case ignored) anywhere? "<" never occurs inside a double-byte
// character, so a byte scan finds exactly what the character-wise walk would.
bool MayHoldMeta(std::string_view page)
{
    constexpr std::string_view kMeta = "meta";
    for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
        if (page.size() - at - 1 < kMeta.size())
            return false;
        bool match = true;
        for (size_t i = 0; i < kMeta.size() && match; ++i) {
            char c = page[at + 1 + i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            match = c == kMeta[i];
        }
        if (match)
            return true;
    }
    return false;
}

} // namespace

bool IsGzip(std::string_view body)
{
    return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F && static_cast<unsigned char>(body[1]) == 0x8B;
}

std::string DecodeBody(std::string_view body, int code)
{
    return DecodeBody(body, code, kMaxInflatedBytes, nullptr);
}

namespace {

// `owned`, when given, holds `body`: it may be let go or become the result.
std::string DecodeBodyOf(std::string_view body, std::string* owned, int code, const InflateLimits& limits,
                         bool* inflateCapped)
{
    std::string inflated;
    if (IsGzip(body)) {
        inflated = GunzipBody(body, limits, inflateCapped);
        if (owned)
            std::string().swap(*owned);
        owned = &inflated;
        body = inflated;
    } else if (inflateCapped) {
        *inflateCapped = false;
    }
    size_t position = 0;
    if (code != kCharsetDetect) {
        if (code == kCharsetUtf16Le || code == kCharsetUtf16Be)
            position = 2;
        else if (code == kCharsetUtf8 && body.starts_with(kUtf8Bom))
            position = 3;
    } else if (body.starts_with(kUtf8Bom)) {
        code = kCharsetUtf8;
        position = 3;
    } else if (body.starts_with(kUtf16LeBom)) {
        code = kCharsetUtf16Le;
        position = 2;
    } else if (body.starts_with(kUtf16BeBom)) {
        code = kCharsetUtf16Be;
        position = 2;
    } else {
        code = DetectMetaCharset(body);
    }
    const std::string_view rest = position < body.size() ? body.substr(position) : std::string_view();
    if (code == kCharsetDetect && LooksLikeUtf8(rest))
        code = kCharsetUtf8;
    std::string result;
    if (const char* name = CharsetName(code); name && !rest.empty())
        result = ConvertCharset(rest, name, kLocalCharset);
    if (result.empty())
        return owned ? std::move(*owned) : std::string(body);
    return result;
}

// Deflate never makes more than this many bytes of one compressed byte.
constexpr size_t kMaxDeflateRatio = 1032;

// The uncompressed size a gzip stream announces in its last four bytes (modulo
// 2^32), within what its length can hold: a hint only, for the first size of the
// output buffer, which a cut or forged trailer must not make huge.
size_t AnnouncedSize(std::string_view compressed)
{
    constexpr size_t kTrailerBytes = 4;
    if (compressed.size() < kTrailerBytes)
        return 0;
    size_t size = 0;
    for (size_t k = 0; k < kTrailerBytes; ++k)
        size |= static_cast<size_t>(static_cast<unsigned char>(compressed[compressed.size() - kTrailerBytes + k])) << (8 * k);
    return std::min(size, compressed.size() * kMaxDeflateRatio);
}

} // namespace

std::string DecodeBody(std::string_view body, int code, size_t inflateCap, bool* inflateCapped)
{
    return DecodeBodyOf(body, nullptr, code, InflateLimits{.cap = inflateCap}, inflateCapped);
}

std::string DecodeBody(std::string&& body, int code, const InflateLimits& limits, bool* inflateCapped)
{
    std::string owned = std::move(body);
    return DecodeBodyOf(owned, &owned, code, limits, inflateCapped);
}

std::string GunzipBody(std::string_view compressed, size_t cap, bool* capped)
{
    return GunzipBody(compressed, InflateLimits{.cap = cap}, capped);
}

std::string GunzipBody(std::string_view compressed, const InflateLimits& limits, bool* capped)
{
    if (capped)
        *capped = false;
    GzipInflater inflater;
    std::string output;
    // Inflated straight into the output, sized up front by what the stream
    // announces (never above the cap), so a large body is neither copied step by
    // step nor moved as it grows.
    output.reserve(std::min(limits.cap, AnnouncedSize(compressed)));
    const auto* input = reinterpret_cast<const unsigned char*>(compressed.data());
    size_t offset = 0;
    for (;;) {
        const size_t size = output.size();
        // What fits in the buffer as it is; once it is full (or at the cap), one
        // byte is asked for, only to learn whether more comes.
        const size_t room = std::min({kInflateStepBytes, limits.cap - size, output.capacity() - size});
        if (limits.largePage && !limits.largePage->Allow(size + std::max<size_t>(room, 1), limits.cancelled))
            break;
        unsigned char probe = 0;
        unsigned char* into = &probe;
        if (room > 0) {
            output.resize(size + room);
            into = reinterpret_cast<unsigned char*>(output.data()) + size;
        }
        size_t consumed = 0;
        size_t produced = 0;
        const auto step = inflater.Decompress(input + offset, compressed.size() - offset, into,
                                              room > 0 ? room : 1, consumed, produced);
        offset += consumed;
        if (room > 0) {
            output.resize(size + produced);
        } else if (produced > 0) {
            if (size >= limits.cap) {
                if (capped)
                    *capped = true;
                break;
            }
            // More than the stream announced: the buffer grows, never past the cap.
            output.reserve(std::min(limits.cap, std::max(size + kInflateStepBytes, 2 * output.capacity())));
            output.push_back(static_cast<char>(probe));
        }
        if (step != GzipInflater::Step::More || (consumed == 0 && produced == 0))
            break;
    }
    return output;
}

int DetectMetaCharset(std::string_view page)
{
    static const std::string kUtf8List = "charset=UTF-8[fg]charset=''UTF-8''[fg]charset='UTF-8'";
    static const std::string kBig5List = "charset=Big5[fg]charset=''Big5''[fg]charset='Big5'";
    static const std::string kBig5HkscsList = "charset=Big5-HKSCS[fg]charset=''Big5-HKSCS''[fg]charset='Big5-HKSCS'";

    if (!MayHoldMeta(page))
        return kCharsetDetect;
    int headPosition = 0;
    std::string head = TextBetween(page, "<head>", "</head>", headPosition);
    const std::string_view scope = headPosition == -2 ? page : std::string_view(head);

    int position = 0;
    for (;;) {
        const std::string meta = TextBetween(scope, "<meta", ">", position);
        if (meta.empty())
            return kCharsetDetect;
        if (MetaMatches(meta, kUtf8List))
            return kCharsetUtf8;
        if (MetaMatches(meta, kBig5HkscsList))
            return kCharsetBig5Hkscs;
        if (MetaMatches(meta, kBig5List))
            return kCharsetBig5;
    }
}

bool LooksLikeUtf8(std::string_view bytes)
{
    bool multiByteSeen = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t left = bytes.size() - i - 1;
        if (c < 0x80) {
            i = AsciiRunEnd(bytes, i + 1);
        } else if (left >= 1 && (c & 0xE0) == 0xC0 && IsContinuation(static_cast<unsigned char>(bytes[i + 1]))) {
            i += 2;
            multiByteSeen = true;
        } else if (left >= 2 && (c & 0xF0) == 0xE0 && IsContinuation(static_cast<unsigned char>(bytes[i + 1]))
                   && IsContinuation(static_cast<unsigned char>(bytes[i + 2]))) {
            i += 3;
            multiByteSeen = true;
        } else if (left >= 3 && IsFourByteStart(c, static_cast<unsigned char>(bytes[i + 1]))
                   && IsContinuation(static_cast<unsigned char>(bytes[i + 2]))
                   && IsContinuation(static_cast<unsigned char>(bytes[i + 3]))) {
            // Characters beyond the BMP, such as emoji.
            i += 4;
            multiByteSeen = true;
        } else {
            return false;
        }
    }
    return multiByteSeen;
}

std::string ConvertCharset(std::string_view bytes, std::string_view fromCharset, std::string_view toCharset)
{
    std::string converted = ConvertBytes(bytes, std::string(fromCharset).c_str(), std::string(toCharset).c_str());
    // Some converters lead with a byte-order mark for Unicode targets; the result never carries one.
    const std::string target = LowerLocalText(toCharset);
    if (target == "utf-8" && converted.starts_with(kUtf8Bom))
        converted.erase(0, kUtf8Bom.size());
    else if ((target == "utf-16le" || target == "utf-16") && converted.starts_with(kUtf16LeBom))
        converted.erase(0, kUtf16LeBom.size());
    return converted;
}

bool DeclaresUtf8(std::string_view headers)
{
    static const std::string kList = ExpandQuotes("charset=utf-8|charset=''utf-8''|charset='utf-8'");
    KeywordOptions options;
    options.anyOne = true;
    return ContainsKeywords(headers, kList, options);
}

} // namespace harvina
