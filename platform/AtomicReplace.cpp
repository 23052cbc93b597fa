/*
 * Replaces a file in one step. WriteTemporary writes the bytes to a hidden file beside the target,
 * sets its mode and syncs its data. CommitTemporary then renames that file over the target and
 * syncs the folder. The path that WriteTemporary fills in must be passed to CommitTemporary.
 * ReadAll reads a descriptor to its end within a size limit.
 */
#include "platform/AtomicReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/WriteFully.h"

namespace harvina {

// For example, "/a/b" gives "/a", "b" gives "." and "/b" gives "/".
std::string FolderOf(const std::string& nativePath)
{
    size_t slash = nativePath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return nativePath.substr(0, slash);
}

std::string TemporaryPrefix(const std::string& nativePath)
{
    size_t slash = nativePath.rfind('/');
    std::string base = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    // For example, "/etc/x.conf" gives "/etc/.x.conf.tmp-". The temporary file is kept in the
    // target's folder so the rename stays on one file system.
    return FolderOf(nativePath) + "/." + base + ".tmp-";
}

std::optional<UniqueFd> WriteTemporary(const std::string& nativePath, std::string_view bytes, mode_t mode,
                                       std::string& temporaryPath)
{
    std::string pattern = TemporaryPrefix(nativePath) + "XXXXXX";
    // mkostemp replaces the XXXXXX in place, so afterwards pattern holds the created name.
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    // mkostemp creates 0600; the settings file keeps the permissions it had.
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteFully(fd.get(), bytes) && ::fdatasync(fd.get()) == 0;
    // On failure the partial file is removed; UniqueFd closes the descriptor.
    if (!ok) {
        ::unlink(pattern.c_str());
        return std::nullopt;
    }
    temporaryPath = pattern;
    return fd;
}

bool CommitTemporary(const std::string& temporaryPath, const std::string& nativePath)
{
    // The rename replaces the target in one step. On failure the temporary file is removed, so
    // nothing is left behind.
    if (::rename(temporaryPath.c_str(), nativePath.c_str()) != 0) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    // The rename is done; a folder that cannot be flushed only weakens durability.
    UniqueFd folder(::open(FolderOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return true;
}

// An interrupted read is retried. Any other read error, or passing maxBytes, returns nothing
// rather than a cut-off text: with maxBytes 100, a 120-byte input fails.
std::optional<std::string> ReadAll(int fd, std::size_t maxBytes)
{
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            return out;
        if (out.size() + static_cast<size_t>(n) > maxBytes)
            return std::nullopt;
        out.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace harvina
