#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/UniqueFd.h"

namespace harvina {

// A list file read line by line, line breaks ("\n" or "\r\n") removed. Only a
// regular file is a list file: a device, a pipe or a folder would never end or
// never begin. A file in UTF-8 (with or without a byte-order mark) gives its
// lines as local text, so they read as if typed; any other file gives its
// bytes as they are.
class ListFile {
public:
    // A longer line is skipped whole, never waited for or cut.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::size_t kReadChunkBytes = 64 * 1024;

    // `path` is local text. False when it is not a regular file or cannot be opened.
    bool Open(const std::string& path);
    [[nodiscard]] bool IsOpen() const { return fd_.get() >= 0; }
    // The next line; nothing at the end of the file or once it cannot be read.
    std::optional<std::string> ReadLine();
    void Close();

private:
    bool Fill();

    UniqueFd fd_;
    bool utf8_ = false;
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

} // namespace harvina
