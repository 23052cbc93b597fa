/*
 * Writes accepted domains to a local result file through a raw descriptor. OpenNative is the only
 * place a descriptor is opened, and it records errno, the path and the starting size. CreateDated
 * and Open only choose its flags. Append keeps the size at the end of the last whole write so that
 * a partial write can be cut back, and Store turns each domain into one encoded line through it.
 * Close resets the descriptor and size, and the destructor calls it.
 */
#include "engine/ResultFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Charset.h"
#include "platform/WriteFully.h"

namespace harvina {

ResultFile::~ResultFile() { Close(); }

bool ResultFile::OpenNative(const std::string& path, int flags)
{
    // Any earlier descriptor is closed first, so one object holds at most one open file.
    Close();
    fd_ = ::open(NativePath(path).c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
    error_ = fd_ < 0 ? errno : 0;
    path_ = path;
    size_ = 0;
    // Only an appended file can start nonempty; its current size is the point a failed write is
    // cut back to.
    if (fd_ >= 0 && (flags & O_APPEND)) {
        struct stat info {};
        if (::fstat(fd_, &info) == 0)
            size_ = info.st_size;
    }
    return fd_ >= 0;
}

bool ResultFile::CreateDated(const std::string& folder, const std::string& stem)
{
    const std::string base = folder + "/" + stem;
    for (int n = 1; n <= kMaxNameAttempts; ++n) {
        // For stem "log", attempt 1 is "log.txt", attempt 2 "log (2).txt", and so on up to
        // kMaxNameAttempts.
        const std::string path = n == 1 ? base + ".txt" : base + " (" + std::to_string(n) + ").txt";
        // O_EXCL makes the name ours alone, whichever process asks at the same moment.
        if (OpenNative(path, O_CREAT | O_EXCL))
            return true;
        // Only a taken name moves on to the next number; any other error, such as a missing
        // folder, ends the search with error_ set.
        if (error_ != EEXIST)
            return false;
    }
    return false;
}

bool ResultFile::Open(const std::string& path, bool append)
{
    return OpenNative(path, append ? O_CREAT | O_APPEND : O_CREAT | O_EXCL);
}

bool ResultFile::Append(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    std::size_t done = 0;
    if (!WriteFully(fd_, bytes, &done)) {
        // Leave no half line behind for the next write to continue.
        if (done > 0 && ::ftruncate(fd_, size_) == 0)
            ::lseek(fd_, size_, SEEK_SET);
        return false;
    }
    // size_ grows only by whole successful writes, so it always marks the end of the last whole
    // line.
    size_ += static_cast<std::int64_t>(done);
    return true;
}

void ResultFile::SetLineForm(ResultEncoding encoding, LineEnd lineEnd)
{
    encoding_ = encoding;
    lineEnd_ = lineEnd;
}

bool ResultFile::Store(const AcceptedDomain& domain)
{
    std::string line = encoding_ == ResultEncoding::Utf8 ? Utf8Text(domain.domain) : std::string(domain.domain);
    // An empty conversion of a nonempty domain means it could not be encoded, and nothing is
    // written for it.
    if (line.empty() && !domain.domain.empty())
        return false;
    line.append(lineEnd_ == LineEnd::CrLf ? "\r\n" : "\n");
    return Append(line);
}

void ResultFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

} // namespace harvina
