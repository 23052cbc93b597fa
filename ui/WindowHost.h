#pragma once

#include "engine/ExtractionHost.h"
#include "engine/JobReport.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace harvina {

class ExtractionJob;
class MainWindow;

// The main window as the host of its extraction jobs. The job runs on threads
// of its own; what it reports reaches the widgets as queued calls on the UI
// thread, and the options it reads are mirrored in atomics, so no worker
// touches a widget and the window stays responsive through the job.
class WindowHost final : public ExtractionHost {
public:
    explicit WindowHost(MainWindow& window);
    ~WindowHost() override;

    // Takes the check boxes' and the thread list's current states (UI thread;
    // on every change).
    void MirrorOptions();
    // True from a start until the job's end has reached the window.
    [[nodiscard]] bool JobRunning() const { return job_ != nullptr; }

    // The start button's operation: starts a job when none runs, otherwise
    // asks the running one to stop. `secondPath`: the right button was used.
    void Toggle(bool secondPath);
    // The window is closing: a running job stops at once (fetches in flight
    // give up), its result file is closed, and its end is not announced.
    void Shutdown();

    // The report of the last job that ended, and its fetch path.
    [[nodiscard]] const std::optional<JobReport>& LastReport() const { return lastReport_; }
    [[nodiscard]] bool SecondPathUsed() const { return secondPath_; }

    [[nodiscard]] int ThreadIndex() override { return threadIndex_; }
    [[nodiscard]] bool ExtractTextChecked() override { return extractText_; }
    [[nodiscard]] bool ExtractLinksChecked() override { return extractLinks_; }
    [[nodiscard]] bool ImagesOnlyChecked() override { return imagesOnly_; }
    [[nodiscard]] bool RestrictSuffixChecked() override { return restrictSuffix_; }
    void PhaseChanged(JobPhase phase) override;
    void StatusChanged(const StatusUpdate& update) override;
    void JobFinished(const JobReport& report) override;

private:
    void StartJob(bool secondPath);
    void ShowPhase(JobPhase phase);
    void ShowProgress();
    void Finished(const JobReport& report);

    MainWindow& window_;
    std::unique_ptr<ExtractionJob> job_;
    JobPhase phase_ = JobPhase::Idle;
    bool stopAskedWhileDraining_ = false;
    bool closing_ = false;
    bool secondPath_ = false;
    std::optional<JobReport> lastReport_;
    // The progress line's figures are read from the job at this pace.
    QTimer progressTimer_;
    QElapsedTimer elapsed_;
    std::optional<std::int32_t> pagesTotal_;

    std::atomic<int> threadIndex_{0};
    std::atomic<bool> extractText_{false};
    std::atomic<bool> extractLinks_{false};
    std::atomic<bool> imagesOnly_{false};
    std::atomic<bool> restrictSuffix_{false};
};

} // namespace harvina
