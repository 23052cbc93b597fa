#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/AddressSource.h"
#include "engine/ListFile.h"

namespace harvina {

// The addresses of the input box: its lines in order, empty ones skipped. A
// line naming an existing file is a list file whose lines are addresses (a
// folder, a device or a pipe contributes nothing); any other line is an
// address. Lines are taken as written for the file test; an address loses
// the blanks and tabs at its ends.
class InputLinesSource final : public AddressSource {
public:
    // `text` is local text with lines separated by "\r\n".
    explicit InputLinesSource(const std::string& text);
    explicit InputLinesSource(std::vector<std::string> lines);

    std::optional<std::string> Next() override;

    // The input text split at every "\r\n".
    [[nodiscard]] static std::vector<std::string> SplitLines(const std::string& text);

    // How many addresses `text` gives, when none of its lines names a file
    // (a list file's length is only known once it has been read); otherwise
    // nothing.
    [[nodiscard]] static std::optional<std::int32_t> AddressCountWithoutLists(const std::string& text);

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    ListFile list_;
};

// An address without blanks (ASCII and ideographic spaces) and tabs at its ends.
[[nodiscard]] std::string TrimAddress(const std::string& line);

} // namespace harvina
