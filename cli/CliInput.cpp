/*
 * Turns the command line's inputs into the text of the input box and a page count. GatherInput
 * walks the named inputs in order. "-" reads standard input. An argument that is an existing path
 * or looks like an address becomes a line by itself. An -i file is read whole through ReadAll.
 * Each piece passes through InputBoxText, which strips a BOM, joins lines with CR LF and turns
 * UTF-8 into local text, and AddLines then appends it. A keywords file is read last and expanded
 * into result-page addresses by SearchPagesText, and the first failure stops gathering and returns
 * the name at fault.
 */
#include "cli/CliInput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/InputLinesSource.h"
#include "platform/Charset.h"
#include "platform/UniqueFd.h"

namespace harvina {

namespace {

// Checks only the byte structure: the lead byte gives the sequence length and each following byte
// must be 10xxxxxx; a sequence cut off at the end fails.
bool IsUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Lead 0xxxxxxx means 1 byte, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a stray continuation
        // byte or 0xF8 and up gives 0 and fails.
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Text that is not valid UTF-8 passes through untouched, taken as local text already.
std::string ToLocal(std::string_view text) { return IsUtf8(text) ? LocalText(text) : std::string(text); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compared after lowering ASCII letters, so "TXT" counts as "txt".
bool IsListFileExtension(std::string_view label)
{
    std::string lower(label);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* extension : {"txt", "lst", "list", "csv", "tsv", "log", "dat"})
        if (lower == extension)
            return true;
    return false;
}

// True only for exactly four dot-separated labels of 1 to 3 digits each; a leading, trailing or
// doubled dot gives an empty label and fails.
bool IsDottedIpv4(std::string_view host)
{
    int labels = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        // The last label has no dot after it, so npos is clamped to the end; start then passes
        // size and the loop ends.
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 3)
            return false;
        for (const char c : label)
            if (!IsDigit(c))
                return false;
        ++labels;
        start = dot + 1;
    }
    return labels == 4;
}

enum class ReadResult { Ok, Unreadable, TooLarge };

// Appends all of fd to contents in 64 KiB reads, retrying a read interrupted by a signal.
ReadResult ReadAll(int fd, std::string& contents)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::Unreadable;
        if (n == 0)
            return ReadResult::Ok;
        // Checked before appending, so contents never grows past kMaxInputBytes; input of exactly
        // that size is still accepted.
        if (contents.size() + static_cast<std::size_t>(n) > kMaxInputBytes)
            return ReadResult::TooLarge;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
}

bool PathExists(const std::string& localPath)
{
    struct stat info {};
    return ::stat(NativePath(localPath).c_str(), &info) == 0;
}

// Adds input-box lines, and keeps the page count while every line is an address.
void AddLines(GatheredInput& input, const std::string& boxText)
{
    // Pieces are joined with CR LF, so each added piece starts on its own line.
    if (!input.boxText.empty())
        input.boxText += "\r\n";
    input.boxText += boxText;
    // Once a list file has made the total unknown, it stays -1 for every later piece.
    if (input.knownTotal < 0)
        return;
    // Example: adding "a.com\r\n\r\nb.com" raises knownTotal by 2. If any line names an existing
    // path, the total becomes -1 and counting stops.
    for (const std::string& line : InputLinesSource::SplitLines(boxText)) {
        if (line.empty() || TrimAddress(line).empty())
            continue;
        if (PathExists(line)) {
            input.knownTotal = -1;
            return;
        }
        ++input.knownTotal;
    }
}

// Called only for a failed read; any result other than TooLarge maps to Unreadable.
InputProblem ReadProblem(ReadResult result)
{
    return result == ReadResult::TooLarge ? InputProblem::TooLarge : InputProblem::Unreadable;
}

} // namespace

std::string InputBoxText(std::string_view contents)
{
    // A leading UTF-8 byte-order mark is dropped so it does not become part of the first line.
    if (contents.substr(0, 3) == "\xEF\xBB\xBF")
        contents.remove_prefix(3);
    std::string text;
    // Reserves 1/32 extra for the CR that each line break gains.
    text.reserve(contents.size() + contents.size() / 32);
    std::size_t start = 0;
    // Example: "a\r\nb\n" gives "a", "b" and a final empty line, so the result is "a\r\nb\r\n"; a
    // trailing line break survives as a trailing CR LF.
    while (start <= contents.size()) {
        std::size_t end = contents.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = contents.size();
        std::string_view line = contents.substr(start, end - start);
        // Only one CR right before the LF is removed; a CR elsewhere stays inside the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (start > 0)
            text += "\r\n";
        text += line;
        if (last)
            break;
        start = end + 1;
    }
    // Conversion is decided for the whole text at once: one non-UTF-8 byte anywhere leaves every
    // line unconverted.
    return ToLocal(text);
}

// Unlike the other overload, each line is checked and converted on its own, and lines are not
// split further.
std::string InputBoxText(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += ToLocal(lines[i]);
    }
    return text;
}

bool LooksLikeAddress(std::string_view text)
{
    if (text.find("://") != std::string_view::npos || text.substr(0, 4) == "www.")
        return true;
    // Everything from the first slash on is path and is not checked.
    std::string_view host = text.substr(0, text.find('/'));
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty())
            return false;
        for (const char c : port)
            if (!IsDigit(c))
                return false;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.'
        || host.find('.') == std::string_view::npos)
        return false;
    for (const char c : host) {
        // Bytes 0x80 and up are let through so that non-ASCII host names in UTF-8 pass.
        const bool nonAscii = static_cast<unsigned char>(c) >= 0x80;
        if (!nonAscii && !IsAsciiLetter(c) && !IsDigit(c) && c != '.' && c != '-')
            return false;
    }
    // Tested before the last-label rule, which would otherwise reject an IPv4 address for ending
    // in digits.
    if (IsDottedIpv4(host))
        return true;
    const std::string_view last = host.substr(host.rfind('.') + 1);
    for (const char c : last)
        if (IsDigit(c) || c == '-')
            return false;
    return !IsListFileExtension(last);
}

GatheredInput GatherInput(const CliOptions& options)
{
    GatheredInput input;
    // Records the failure and returns a copy, so whatever boxText was gathered so far comes back
    // with the problem set.
    const auto fail = [&](InputProblem problem, const std::string& culprit) {
        input.problem = problem;
        input.culprit = culprit;
        return input;
    };
    const auto readStdin = [&]() {
        std::string contents;
        const ReadResult result = ReadAll(STDIN_FILENO, contents);
        if (result == ReadResult::Ok)
            AddLines(input, InputBoxText(contents));
        return result;
    };
    // With no inputs, no keywords and no demo, standard input is read as the only input.
    std::vector<CliInputName> names = options.inputs;
    if (names.empty() && !options.keywordsFile && !options.demo)
        names.push_back({CliInputName::Kind::Argument, "-"});
    for (const CliInputName& name : names) {
        if (name.text == "-") {
            if (const ReadResult result = readStdin(); result != ReadResult::Ok)
                return fail(ReadProblem(result), name.text);
            continue;
        }
        struct stat info {};
        const bool exists = ::stat(name.text.c_str(), &info) == 0;
        if (exists && S_ISDIR(info.st_mode))
            return fail(InputProblem::Folder, name.text);
        // A plain argument is never opened. An existing path or address-like text is added as one
        // line, and AddLines then uses PathExists to decide whether it still counts as a page.
        if (name.kind == CliInputName::Kind::Argument) {
            if (!exists && !LooksLikeAddress(name.text))
                return fail(InputProblem::Missing, name.text);
            AddLines(input, InputBoxText(std::vector<std::string>{name.text}));
            continue;
        }
        // An -i name must exist, whether or not it looks like an address.
        if (!exists)
            return fail(InputProblem::Missing, name.text);
        // A failed open is reported as Unreadable, not as Missing.
        const UniqueFd fd(::open(name.text.c_str(), O_RDONLY | O_CLOEXEC));
        std::string contents;
        const ReadResult result = fd.valid() ? ReadAll(fd.get(), contents) : ReadResult::Unreadable;
        if (result != ReadResult::Ok)
            return fail(ReadProblem(result), name.text);
        AddLines(input, InputBoxText(contents));
    }
    if (options.keywordsFile) {
        std::string contents;
        ReadResult result = ReadResult::Ok;
        // Here "-" reads standard input; CheckCombination allows standard input to be used only
        // once across keywords and inputs.
        if (*options.keywordsFile == "-") {
            result = ReadAll(STDIN_FILENO, contents);
        } else {
            struct stat info {};
            if (::stat(options.keywordsFile->c_str(), &info) != 0)
                return fail(InputProblem::Missing, *options.keywordsFile);
            if (S_ISDIR(info.st_mode))
                return fail(InputProblem::Folder, *options.keywordsFile);
            const UniqueFd fd(::open(options.keywordsFile->c_str(), O_RDONLY | O_CLOEXEC));
            result = fd.valid() ? ReadAll(fd.get(), contents) : ReadResult::Unreadable;
        }
        if (result != ReadResult::Ok)
            return fail(ReadProblem(result), *options.keywordsFile);
        // Keywords get the same BOM, line-break and charset handling as any other input before
        // their page addresses are generated.
        const std::string urls = SearchPagesText(InputBoxText(contents), options.engines, options.pages);
        // The generator ends every address with CR LF; the box needs no last one.
        AddLines(input, urls.ends_with("\r\n") ? urls.substr(0, urls.size() - 2) : urls);
    }
    return input;
}

// The lambdas capture count and engines by reference, so controls must not outlive this call.
std::string SearchPagesText(const std::string& keywords, const SearchEngineChoice& engines, int pages)
{
    SearchUrlControls controls;
    const std::string count = std::to_string(pages);
    controls.pageCountText = [&] { return count; };
    controls.engines = [&] { return engines; };
    return GenerateSearchUrlText(keywords, controls);
}

} // namespace harvina
