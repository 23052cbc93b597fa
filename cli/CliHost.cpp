#include "cli/CliHost.h"

#include <csignal>

namespace harvina {

namespace {

extern "C" void OnInterrupt(int) { CliHost::InterruptFlag().store(true); }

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

void CliHost::JobFinished(const JobReport& report)
{
    std::lock_guard lock(mutex_);
    report_ = report;
}

std::string CliHost::LastTitle()
{
    std::lock_guard lock(mutex_);
    return title_;
}

std::optional<JobReport> CliHost::Report()
{
    std::lock_guard lock(mutex_);
    return report_;
}

} // namespace harvina
