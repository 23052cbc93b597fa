#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wording/FetchWording.h"

namespace harvina {

// The figures a progress line shows.
struct ProgressFigures {
    std::int64_t done = 0;
    std::int64_t total = -1; // -1: not known (list files are read as the job goes)
    std::int64_t running = 0;
    std::int64_t failed = 0;
    std::int64_t domains = 0;
    double pagesPerSecond = 0;
};

// Terminal columns a UTF-8 text takes: East Asian wide and full-width
// characters two, combining marks none, every other character one.
[[nodiscard]] int DisplayWidth(std::string_view utf8);
// The longest start of `utf8` that fits `columns`, at a character boundary.
[[nodiscard]] std::string CutToWidth(std::string_view utf8, int columns);

// One progress line (UTF-8, no line break) of at most `columns` - 1 columns,
// so that the cursor never wraps: the figures, then as much of the title as
// fits. Control characters of the title are dropped.
[[nodiscard]] std::string ProgressLineText(const ProgressFigures& figures, std::string_view utf8Title, int columns,
                                           Language language);

// The width of the terminal on `fd`; COLUMNS when it cannot be asked, else 80.
[[nodiscard]] int TerminalColumns(int fd);

} // namespace harvina
