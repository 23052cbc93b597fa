#include "cli/CliHost.h"

#include <csignal>

#include "cli/CliLanguage.h"
#include "platform/Charset.h"
#include "web/PageFetch.h"

namespace harvina {

namespace {

extern "C" void OnInterrupt(int) { CliHost::InterruptFlag().store(true); }

// Whether a page's outcome stands for a resumed job: a page given up when the
// job was torn down, or one that failed for a reason that may pass (no
// connection, no name, no answer in time, 429 or 5xx), is fetched again.
bool IsSettled(const FetchReport& report)
{
    switch (report.outcome) {
    case FetchOutcome::Cancelled:
    case FetchOutcome::CannotResolve:
    case FetchOutcome::TimedOut:
        return false;
    default:
        return !IsWorthRetrying(report);
    }
}

} // namespace

std::atomic<bool>& CliHost::InterruptFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

void CliHost::InstallInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND; // a second Ctrl-C ends the process
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void CliHost::StatusChanged(const StatusUpdate& update)
{
    if (update.field != StatusField::PageTitle)
        return;
    std::lock_guard lock(mutex_);
    title_ = update.title;
}

void CliHost::PageFinished(const PageResult& page)
{
    if (journal_ && page.recorded && IsSettled(page.fetch))
        journal_->PageDone(page.address);
    if (page.Fetched())
        return;
    failures_.Count(page.fetch);
    if (verbose_)
        console_.Line(Say(language_, "failed: ", "失败：") + Utf8Text(page.address)
                      + Say(language_, ": ", "：") + Utf8Text(FailureReason(page.fetch, language_)));
}

void CliHost::JobFinished(const JobReport& report)
{
    std::lock_guard lock(mutex_);
    report_ = report;
}

std::optional<JobReport> CliHost::Report()
{
    std::lock_guard lock(mutex_);
    return report_;
}

std::string CliHost::LastTitle()
{
    std::lock_guard lock(mutex_);
    return title_;
}

} // namespace harvina
