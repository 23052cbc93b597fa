#include "cli/Console.h"

#include <cerrno>
#include <cstdio>

#include "engine/JobClock.h"
#include "platform/Charset.h"

namespace harvina {

namespace {

constexpr std::int64_t kProgressIntervalMs = 100;
constexpr std::size_t kTitleCodePoints = 40;

// At most `limit` code points, blanks at both ends and control bytes gone.
std::string ShortTitle(const std::string& utf8, std::size_t limit)
{
    std::string out;
    std::size_t codePoints = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            continue;
        if ((byte & 0xC0) != 0x80 && ++codePoints > limit)
            break;
        out += c;
    }
    const std::size_t first = out.find_first_not_of(' ');
    const std::size_t last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

} // namespace

void Console::DrawProgress(const JobProgress& progress, const std::string& localTitle)
{
    if (!progress_)
        return;
    const std::int64_t now = TickCount();
    if (now - lastDraw_ < kProgressIntervalMs)
        return;
    lastDraw_ = now;
    const std::string line = "页面：完成 " + std::to_string(progress.started - progress.running) + " / 已启动 " +
                             std::to_string(progress.started) + " / 运行中 " + std::to_string(progress.running) +
                             "，域名 " + std::to_string(progress.domains) + "  " +
                             ShortTitle(Utf8Text(localTitle), kTitleCodePoints);
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    progressShown_ = true;
}

void Console::ClearProgressLocked()
{
    if (!progressShown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

void Console::Info(const std::string& utf8Line)
{
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    std::FILE* stream = printDomains_ ? stderr : stdout;
    std::fprintf(stream, "%s\n", utf8Line.c_str());
    std::fflush(stream);
}

void Console::Error(const std::string& utf8Line)
{
    std::lock_guard lock(mutex_);
    ClearProgressLocked();
    std::fprintf(stderr, "harvina-cli: %s\n", utf8Line.c_str());
    std::fflush(stderr);
}

bool Console::Store(const AcceptedDomain& domain)
{
    if (!printDomains_)
        return true;
    std::lock_guard lock(mutex_);
    if (outputClosed_)
        return false;
    ClearProgressLocked();
    const std::string line = Utf8Text(domain.domain) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0;
    if (!written && errno == EPIPE)
        outputClosed_ = true;
    return written;
}

} // namespace harvina
