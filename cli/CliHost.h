#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "cli/Console.h"
#include "cli/FailureTally.h"
#include "cli/JobJournal.h"
#include "engine/ExtractionHost.h"
#include "wording/FetchWording.h"

namespace harvina {

// The options of one command-line job that the workers read as they go.
struct CliJobOptions {
    int threadIndex = 5;
    bool extractText = true;
    bool extractLinks = true;
    bool imagesOnly = false;
    bool restrictSuffix = false;
};

// The headless host of a job: fixed options; each finished page counted by
// its outcome, journaled when done, and with -v a failed one worded on
// standard error; the last title kept for the progress line.
class CliHost final : public ExtractionHost {
public:
    CliHost(const CliJobOptions& options, Console& console, Language language, bool verbose, JobJournal* journal)
        : options_(options), console_(console), language_(language), verbose_(verbose), journal_(journal)
    {
    }

    // Installs the Ctrl-C handler: the first press asks the job to stop, the
    // next one ends the process as usual. Writes to a closed pipe become errors.
    static void InstallInterruptHandler();
    // What the SIGINT handler sets.
    static std::atomic<bool>& InterruptFlag();

    int ThreadIndex() override { return options_.threadIndex; }
    bool ExtractTextChecked() override { return options_.extractText; }
    bool ExtractLinksChecked() override { return options_.extractLinks; }
    bool ImagesOnlyChecked() override { return options_.imagesOnly; }
    bool RestrictSuffixChecked() override { return options_.restrictSuffix; }
    void StatusChanged(const StatusUpdate& update) override;
    void PageFinished(const PageResult& page) override;
    void JobFinished(const JobReport& report) override;

    // The title of the page parsed last (local text).
    [[nodiscard]] std::string LastTitle();
    [[nodiscard]] FailureTally::Counts Failures() const { return failures_.Snapshot(); }
    [[nodiscard]] std::optional<JobReport> Report();

private:
    const CliJobOptions options_;
    Console& console_;
    const Language language_;
    const bool verbose_;
    JobJournal* journal_;
    FailureTally failures_;
    std::mutex mutex_;
    std::string title_;
    std::optional<JobReport> report_;
};

} // namespace harvina
