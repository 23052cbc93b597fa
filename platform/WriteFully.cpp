/*
 * Writes the whole view with repeated ::write calls, retrying on EINTR, and stops at the first
 * error or zero-byte write.
 */
#include "platform/WriteFully.h"

#include <cerrno>
#include <unistd.h>

namespace harvina {

bool WriteFully(int fd, std::string_view bytes, std::size_t* written)
{
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero return would leave done unchanged and loop forever, so it counts as a
            // failure.
            if (n == 0)
                errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written)
        *written = done;
    return ok;
}

} // namespace harvina
