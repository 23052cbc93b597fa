/*
 * Turns the input box's text into a stream of addresses. The text is split at each "\r\n", and
 * Next walks those lines in order. A line naming an existing path is opened as a list file, and
 * its trimmed non-empty lines are handed out before the next input line. AddressCountWithoutLists
 * counts addresses up front only when no line names a path. TrimAddress strips spaces, tabs and
 * the two-byte wide space from both ends.
 */
#include "engine/InputLinesSource.h"

#include <sys/stat.h>

#include "platform/Charset.h"
#include "text/TextSearch.h"

namespace harvina {

namespace {

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) == 0;
}

// The ideographic space in GB18030.
constexpr std::string_view kWideSpace = "\xA1\xA1";

} // namespace

std::string TrimAddress(const std::string& line)
{
    // Walk whole characters, so that a trail byte is never taken for a blank.
    std::size_t begin = std::string::npos;
    std::size_t end = 0;
    // For "  a.com\t", begin stops at 2 and end at 7, which gives "a.com".
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t unit = LocalUnitAt(line, i);
        const std::string_view character(line.data() + i, unit);
        const bool blank = character == " " || character == "\t" || character == kWideSpace;
        if (!blank) {
            if (begin == std::string::npos)
                begin = i;
            end = i + unit;
        }
        i += unit;
    }
    // A line of blanks only leaves begin at npos and gives an empty string, which callers skip as
    // no address.
    return begin == std::string::npos ? std::string() : line.substr(begin, end - begin);
}

std::vector<std::string> InputLinesSource::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        // Text not ending in "\r\n" keeps its last line, so "a\r\nb" gives {"a", "b"}. Text ending
        // in "\r\n" gives a trailing empty line, which callers skip.
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::optional<std::int32_t> InputLinesSource::AddressCountWithoutLists(const std::string& text)
{
    std::int32_t count = 0;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty())
            continue;
        // Any existing path, even a folder, makes the count unknown, because Next would try that
        // line as a list.
        if (PathExists(line))
            return std::nullopt;
        if (!TrimAddress(line).empty())
            ++count;
    }
    return count;
}

InputLinesSource::InputLinesSource(const std::string& text) : lines_(SplitLines(text)) {}

InputLinesSource::InputLinesSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}

std::optional<std::string> InputLinesSource::Next()
{
    for (;;) {
        // A list opened by an earlier line is drained first. ReadLine closes it at its end, so the
        // loop then moves on to the next input line.
        if (list_.IsOpen()) {
            while (std::optional<std::string> line = list_.ReadLine()) {
                std::string address = TrimAddress(*line);
                if (!address.empty())
                    return address;
            }
        }
        if (next_ >= lines_.size())
            return std::nullopt;
        // next_ advances before the line is examined, so a line that opened a list is never
        // visited again.
        const std::string& line = lines_[next_++];
        if (line.empty())
            continue;
        if (PathExists(line)) {
            // A folder, a device or a pipe cannot be opened as a list: nothing.
            list_.Open(line);
            continue;
        }
        std::string address = TrimAddress(line);
        if (!address.empty())
            return address;
    }
}

} // namespace harvina
