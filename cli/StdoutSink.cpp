/*
 * Turns each accepted domain into one UTF-8 line and writes it whole to the descriptor. The line
 * is either the bare domain or a JSON object stamped with the current UTC time. A broken pipe
 * closes the sink quietly; any other failure is counted, and only the first is passed to the
 * callback.
 */
#include "cli/StdoutSink.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <unistd.h>

#include "cli/JsonText.h"
#include "platform/Charset.h"
#include "platform/WriteFully.h"

namespace harvina {

namespace {

// "2024-03-07T09:05:02.123Z"
std::string UtcTime(std::int64_t unixMs)
{
    // Division and remainder split the milliseconds: 1234 gives second 1 and the fraction ".234".
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
    return text;
}

std::int64_t UnixMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

StdoutSink::StdoutSink(StdoutForm form, int fd, std::function<void(int)> onError)
    : form_(form), fd_(fd), onError_(std::move(onError))
{
}

std::string StdoutSink::JsonLine(const AcceptedDomain& domain, std::int64_t unixMs)
{
    return "{\"domain\":" + JsonString(Utf8Text(domain.domain)) + ",\"page\":" + JsonString(Utf8Text(domain.page))
           + ",\"pass\":\"" + (domain.pass == DomainPass::Text ? "text" : "link") + "\",\"time\":\""
           + UtcTime(unixMs) + "\"}";
}

bool StdoutSink::WriteAll(const std::string& bytes)
{
    if (WriteFully(fd_, bytes))
        return true;
    // EPIPE means the reader left. Returning true keeps the domain from counting as unwritten, and
    // Closed then lets the job stop starting pages.
    if (errno == EPIPE) {
        closed_ = true;
        return true;
    }
    // The post-increment counts every failure, but only the one seen while the count was still 0
    // reaches onError_.
    if (writeErrors_++ == 0 && onError_)
        onError_(errno);
    return false;
}

bool StdoutSink::Store(const AcceptedDomain& domain)
{
    // Once the reader is gone, each domain is dropped and still reported as stored.
    if (closed_)
        return true;
    const std::string line = form_ == StdoutForm::JsonLines ? JsonLine(domain, UnixMs()) + "\n"
                                                            : Utf8Text(domain.domain) + "\n";
    return WriteAll(line);
}

} // namespace harvina
