#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"

namespace harvina {

// The input box text (local text, "\r\n" between lines) from lines typed on
// the command line, or from the contents of a file or of standard input.
// UTF-8 is converted; bytes that are not UTF-8 are taken as local text
// already. Line breaks "\n" and "\r\n" both separate lines.
[[nodiscard]] std::string InputBoxText(std::string_view contents);
[[nodiscard]] std::string InputBoxText(const std::vector<std::string>& lines);

// Whether an argument that names no file is meant as a page address: it has
// "://", or starts with "www.", or is a host name with a dot, letters in its
// last label (or a dotted IPv4 address), and an optional port and path; a
// last label that is a list file's extension (txt, lst, list, csv, tsv, log,
// dat) makes it a file name that was mistyped, not a host.
[[nodiscard]] bool LooksLikeAddress(std::string_view utf8);

// Why the inputs cannot be read.
enum class InputProblem {
    None,
    Missing,    // no such file, and not an address
    Folder,     // a folder given as input
    Unreadable, // the file cannot be read
    TooLarge,   // above kMaxInputBytes
};

// The job's input gathered from the command line, in order: arguments,
// -i files and standard input, then the keywords' result pages.
struct GatheredInput {
    std::string boxText;         // local text, "\r\n" between lines
    std::int64_t knownTotal = 0; // pages, or -1 when list files make it unknown
    InputProblem problem = InputProblem::None;
    std::string culprit;         // the input at fault (UTF-8)
};

// Inputs are read whole; above this a file is refused rather than half read.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// Reads the inputs of `options`; standard input when one is "-", or when
// there is no input at all.
[[nodiscard]] GatheredInput GatherInput(const CliOptions& options);

// The result-page addresses of the keyword list `keywords` (local text,
// "\r\n" between keywords) for the chosen engines and page count, as the
// generator window makes them, "\r\n" after each.
[[nodiscard]] std::string SearchPagesText(const std::string& keywords, const SearchEngineChoice& engines, int pages);

} // namespace harvina
