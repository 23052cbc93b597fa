#include "platform/LocalString.h"

namespace harvina {

namespace {

constexpr std::string_view kIdeographicSpace = "\xA1\xA1"; // U+3000 in GB18030

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsDigitByte(unsigned char c) { return c >= 0x30 && c <= 0x39; }

// Compares `a` and `b` (same length) unit by unit, folding single-byte units.
bool SameNoCase(std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t unit = LocalUnitAt(b, i);
        if (unit == 1) {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        } else if (a.compare(i, unit, b, i, unit) != 0) {
            return false;
        }
        i += unit;
    }
    return true;
}

} // namespace

std::size_t HighUnitAt(std::string_view text, std::size_t i)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t left = text.size() - i;
    if (!IsLead(bytes[i]) || left < 2)
        return 1;
    const unsigned char second = bytes[i + 1];
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    if (IsDigitByte(second) && left >= 4 && IsLead(bytes[i + 2]) && IsDigitByte(bytes[i + 3]))
        return 4;
    return 1;
}

std::string_view TrimSpaces(std::string_view text)
{
    // The front by characters, so a trail byte is never taken for a lead.
    std::size_t begin = 0;
    while (begin < text.size()) {
        if (text[begin] == ' ')
            ++begin;
        else if (text.compare(begin, kIdeographicSpace.size(), kIdeographicSpace) == 0)
            begin += kIdeographicSpace.size();
        else
            break;
    }
    // The back directly while it ends in ASCII spaces: 0x20 is never part of a
    // longer character. Only an ideographic space needs the walk from the front,
    // since from the end a trail byte 0xA1 cannot be told from a lead.
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (end == begin || static_cast<unsigned char>(text[end - 1]) != 0xA1)
        return text.substr(begin, end - begin);
    std::size_t kept = begin;
    for (std::size_t i = begin; i < end;) {
        const std::size_t unit = LocalUnitAt(text, i);
        const std::string_view piece = text.substr(i, unit);
        i += unit;
        if (piece != " " && piece != kIdeographicSpace)
            kept = i;
    }
    return text.substr(begin, kept - begin);
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string LowerAscii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = FoldAscii(c);
    return lowered;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && SameNoCase(a, b);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size())
        out.append(text.substr(start, at - start)).append(to);
    out.append(text.substr(start));
    return out;
}

} // namespace harvina
