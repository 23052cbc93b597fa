/*
 * Builds the single-line progress display for a terminal: the figures first, then as much of the
 * page title as fits. Widths are counted per decoded code point, using ranges for wide and
 * zero-width characters. This lets the line be cut at a character boundary without passing the
 * column limit. TerminalColumns supplies that limit from the terminal, the COLUMNS variable or a
 * fallback, capped at a maximum.
 */
#include "cli/ProgressLine.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <sys/ioctl.h>


namespace harvina {

namespace {

constexpr int kFallbackColumns = 80;
constexpr int kMaxColumns = 1000;

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1; // bytes; an invalid byte counts as one character
};

// The lead byte's high bits give the length. A lead that would run past the end, or a following
// byte that is not a continuation, falls back to the lead alone as one character. Callers
// therefore always advance at least one byte.
CodePoint DecodeAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                            : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (i + length > text.size())
        length = 1;
    // The lead keeps only its payload bits: for a two-byte lead, 0x7F >> 2 keeps the low five.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80)
            return {lead, 1};
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, length};
}

bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
           || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

int CharacterWidth(char32_t c) { return IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1; }

// The title on one line: control characters gone, runs of blanks made one.
std::string PlainTitle(std::string_view utf8)
{
    std::string plain;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte up to space, and DEL, counts as blank. Bytes of multibyte characters are all
        // 0x80 or above and pass through untouched.
        const bool blank = byte <= 0x20 || byte == 0x7F;
        if (blank) {
            if (!plain.empty() && plain.back() != ' ')
                plain += ' ';
            continue;
        }
        plain += c;
    }
    // A blank is only added after a non-blank, so only a trailing space can remain to strip.
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

std::string Rate(double pagesPerSecond)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", pagesPerSecond);
    return text;
}

} // namespace

int DisplayWidth(std::string_view utf8)
{
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const CodePoint c = DecodeAt(utf8, i);
        width += CharacterWidth(c.value);
        i += c.length;
    }
    return width;
}

// Stops before the first character that would overflow. Zero-width characters right after the last
// fitting one are still taken, and they alone survive a limit of zero.
std::string CutToWidth(std::string_view utf8, int columns)
{
    int width = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        const CodePoint c = DecodeAt(utf8, end);
        if (width + CharacterWidth(c.value) > columns)
            break;
        width += CharacterWidth(c.value);
        end += c.length;
    }
    return std::string(utf8.substr(0, end));
}

std::string ProgressLineText(const ProgressFigures& f, std::string_view utf8Title, int columns, Language language)
{
    // One column is kept free so the cursor never reaches the last one. Widths of 1 or less still
    // leave a room of 1.
    const int room = std::max(columns - 1, 1);
    std::string line = "[";
    line.append(std::to_string(f.done));
    if (f.total >= 0)
        line.append("/").append(std::to_string(f.total));
    line.append("] ");
    const bool chinese = language == Language::Chinese;
    line.append(chinese ? "运行 " : "").append(std::to_string(f.running)).append(chinese ? "，失败 " : " running, ");
    line.append(std::to_string(f.failed)).append(chinese ? "，域名 " : " failed, ");
    line.append(std::to_string(f.domains)).append(chinese ? "，" : " domains, ");
    line.append(Rate(f.pagesPerSecond)).append(chinese ? " 页/秒" : " pages/s");
    const int used = DisplayWidth(line);
    // When the figures alone fill the room they are cut, and no title follows.
    if (used >= room)
        return CutToWidth(line, room);
    const std::string title = PlainTitle(utf8Title);
    constexpr int kGap = 2;
    // The title needs more room than the two-column gap. With room 40, used 38 shows no title,
    // while used 37 shows one column of it.
    if (title.empty() || room - used <= kGap)
        return line;
    line.append("  ").append(CutToWidth(title, room - used - kGap));
    return line;
}

int TerminalColumns(int fd)
{
    winsize size {};
    // The ioctl answer is used first, capped at kMaxColumns. A reported width of zero falls
    // through to COLUMNS.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return std::min<int>(size.ws_col, kMaxColumns);
    if (const char* columns = std::getenv("COLUMNS")) {
        // atoi gives 0 for text that is no number, so an unparseable or non-positive COLUMNS falls
        // back to 80.
        const int value = std::atoi(columns);
        if (value > 0)
            return std::min(value, kMaxColumns);
    }
    return kFallbackColumns;
}

} // namespace harvina
