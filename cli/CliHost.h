#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/DomainSink.h"
#include "engine/ExtractionHost.h"
#include "engine/JobProgress.h"

namespace harvina {

// The options of one command-line job that the workers read as they go.
struct CliJobOptions {
    int threadIndex = 5;
    bool extractText = true;
    bool extractLinks = true;
    bool imagesOnly = false;
    bool restrictSuffix = false;
};

// The headless host of a job: fixed options, and the job's reports kept for
// the terminal (the progress line, the completion message).
class CliHost final : public ExtractionHost {
public:
    explicit CliHost(const CliJobOptions& options) : options_(options) {}

    // Installs the Ctrl-C handler: the first press asks the job to stop, the
    // next one ends the process as usual.
    static void InstallInterruptHandler();
    // What the SIGINT handler sets; tests may set it too.
    static std::atomic<bool>& InterruptFlag();

    int ThreadIndex() override { return options_.threadIndex; }
    bool ExtractTextChecked() override { return options_.extractText; }
    bool ExtractLinksChecked() override { return options_.extractLinks; }
    bool ImagesOnlyChecked() override { return options_.imagesOnly; }
    bool RestrictSuffixChecked() override { return options_.restrictSuffix; }
    void StatusChanged(const StatusUpdate& update) override;
    void JobFinished(const JobReport& report) override;

    // The title of the page parsed last (local text).
    [[nodiscard]] std::string LastTitle();
    [[nodiscard]] std::optional<JobReport> Report();

private:
    const CliJobOptions options_;
    std::mutex mutex_;
    std::string title_;
    std::optional<JobReport> report_;
};

} // namespace harvina
