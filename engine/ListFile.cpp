#include "engine/ListFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/Charset.h"
#include "platform/Utf8Check.h"

namespace harvina {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

ssize_t ReadSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Reads the whole file once: a list is UTF-8 only when all of it is, or when
// it says so with a byte-order mark.
bool WholeFileIsUtf8(int fd, bool& byteOrderMark)
{
    Utf8Check check;
    std::string chunk(ListFile::kReadChunkBytes, '\0');
    bool first = true;
    for (;;) {
        const ssize_t n = ReadSome(fd, chunk.data(), chunk.size());
        if (n <= 0)
            break;
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(n));
        if (first)
            byteOrderMark = piece.substr(0, kByteOrderMark.size()) == kByteOrderMark;
        first = false;
        if (!check.Feed(piece))
            break;
    }
    ::lseek(fd, 0, SEEK_SET);
    return byteOrderMark || (check.Complete() && check.SawMultiByte());
}

} // namespace

bool ListFile::Open(const std::string& path)
{
    Close();
    UniqueFd fd(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // O_NONBLOCK kept the open itself from waiting on a pipe; files do not need it.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    bool byteOrderMark = false;
    utf8_ = WholeFileIsUtf8(fd.get(), byteOrderMark);
    fd_ = std::move(fd);
    if (byteOrderMark && Fill())
        position_ = kByteOrderMark.size();
    return true;
}

void ListFile::Close()
{
    fd_.Reset();
    buffer_.clear();
    position_ = 0;
    ended_ = false;
    utf8_ = false;
}

bool ListFile::Fill()
{
    if (ended_ || !fd_.valid())
        return false;
    buffer_.erase(0, position_);
    position_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kReadChunkBytes);
    const ssize_t n = ReadSome(fd_.get(), buffer_.data() + old, kReadChunkBytes);
    buffer_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n <= 0)
        ended_ = true;
    return n > 0;
}

std::optional<std::string> ListFile::ReadLine()
{
    if (!fd_.valid())
        return std::nullopt;
    bool skipping = false; // inside a line past the cap
    for (;;) {
        const std::size_t newline = buffer_.find('\n', position_);
        if (newline != std::string::npos) {
            std::string_view line(buffer_.data() + position_, newline - position_);
            position_ = newline + 1;
            if (skipping || line.size() > kMaxLineBytes + 1) {
                skipping = false;
                continue;
            }
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.size() > kMaxLineBytes)
                continue;
            return utf8_ ? LocalText(line) : std::string(line);
        }
        if (buffer_.size() - position_ > kMaxLineBytes + 1) {
            // Past the cap with no line break yet: drop what is held and read on.
            skipping = true;
            position_ = buffer_.size();
        }
        if (!Fill()) {
            // The last line has no line break.
            if (position_ >= buffer_.size() || skipping) {
                Close();
                return std::nullopt;
            }
            std::string_view line(buffer_.data() + position_, buffer_.size() - position_);
            position_ = buffer_.size();
            if (line.size() > kMaxLineBytes)
                continue;
            return utf8_ ? LocalText(line) : std::string(line);
        }
    }
}

} // namespace harvina
