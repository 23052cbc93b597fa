/*
 * Connects the main window to one extraction job at a time. Toggle either starts a job through
 * StartJob or asks the running one to stop. While a job runs, a 250 ms timer polls its figures
 * into the progress line, and its phase, status and end reports are posted as queued calls to the
 * UI thread, so widgets are only touched there. Finished and Shutdown both wait for the job before
 * destroying it; closing_ makes an end that is still queued at close do nothing.
 */
#include "ui/WindowHost.h"

#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/WidgetText.h"
#include "wording/FetchWording.h"
#include "wording/JobWording.h"
#include "wording/ProgressWording.h"

#include <QMetaObject>

namespace harvina {

namespace {

// Four progress refreshes a second.
constexpr int kProgressIntervalMs = 250;

} // namespace

// The timer is only configured here; StartJob starts it once a job has actually started.
WindowHost::WindowHost(MainWindow& window) : window_(window)
{
    progressTimer_.setInterval(kProgressIntervalMs);
    QObject::connect(&progressTimer_, &QTimer::timeout, [this] { ShowProgress(); });
}

WindowHost::~WindowHost()
{
    // A running job is aborted and joined before the host it calls back into is destroyed.
    Shutdown();
}

void WindowHost::MirrorOptions()
{
    // Written on the UI thread and read by workers through the atomic-backed overrides.
    threadIndex_ = window_.threads.currentIndex();
    extractText_ = window_.extractText.isChecked();
    extractLinks_ = window_.extractLinks.isChecked();
    imagesOnly_ = window_.imagesOnly.isChecked();
    restrictSuffix_ = window_.restrictSuffix.isChecked();
}

void WindowHost::Toggle(bool secondPath)
{
    // Recorded even when the press only stops a job, so SecondPathUsed reflects the last button
    // used.
    secondPath_ = secondPath;
    if (!job_) {
        StartJob(secondPath);
        return;
    }
    // A press during a job is a stop request; the right button also switches
    // the workers that have not fetched yet to the second path.
    job_->UseSecondFetchPath(secondPath);
    job_->RequestStop();
    // Remembered so the captions of later phase reports can show that a stop was already asked
    // for.
    if (phase_ == JobPhase::Draining)
        stopAskedWhileDraining_ = true;
    // The caption changes at once without touching phase_, which the job's next phase report sets.
    window_.SetStartCaption(ToWidgetText(StartCaption(JobPhase::Dispatching)));
}

void WindowHost::StartJob(bool secondPath)
{
    // Taken before the job exists, so its first worker already reads the current options.
    MirrorOptions();
    JobSetup setup;
    setup.saveFolder = FromWidgetText(window_.saveFolder.text());
    setup.suffixText = FromWidgetText(window_.suffixes.text());
    setup.secondFetchPath = secondPath;
    setup.request = window_.Request();
    const std::string inputText = FromWidgetText(window_.input.toPlainText());
    // Counted before the text is handed to the source; the optional total is kept for every later
    // progress line.
    pagesTotal_ = InputLinesSource::AddressCountWithoutLists(inputText);
    auto source = std::make_unique<InputLinesSource>(inputText);
    // Reset for each job, so an earlier job's stop request does not affect this job's captions.
    stopAskedWhileDraining_ = false;
    job_ = std::make_unique<ExtractionJob>(*this, std::move(setup), std::move(source));
    // The caption changes at once; the phase reports that follow confirm it.
    ShowPhase(JobPhase::Dispatching);
    const JobStart start = job_->Start();
    if (start.started) {
        elapsed_.start();
        ShowProgress();
        progressTimer_.start();
    } else {
        // A job that failed to start is dropped, the caption returns to idle and a message names
        // the result file.
        job_.reset();
        ShowPhase(JobPhase::Idle);
        ActiveMessageBoxes().Notify(nullptr, InformationTitle(),
                                    ToWidgetText(ResultFileErrorMessage(start.resultPath)));
    }
}

void WindowHost::Shutdown()
{
    if (!job_)
        return;
    // Set first, so a Finished call still in the queue returns without announcing the end.
    closing_ = true;
    progressTimer_.stop();
    job_->Abort();
    // The job's threads are joined before the object they use is destroyed.
    job_->Wait();
    job_.reset();
}

void WindowHost::ShowPhase(JobPhase phase)
{
    phase_ = phase;
    window_.SetStartCaption(ToWidgetText(StartCaption(phase, stopAskedWhileDraining_)));
}

void WindowHost::ShowProgress()
{
    if (!job_)
        return;
    const JobProgress now = job_->Progress();
    PageFigures figures;
    // Done counts failed pages as well as fetched ones.
    figures.done = now.fetched + now.failed;
    figures.total = pagesTotal_;
    figures.failed = now.failed;
    figures.elapsedMs = elapsed_.elapsed();
    window_.progress.setText(ToWidgetText(ProgressLine(figures)));
}

void WindowHost::PhaseChanged(JobPhase phase)
{
    // job_ is checked when the call runs, so reports that arrive after Finished or Shutdown reset
    // the job are dropped.
    QMetaObject::invokeMethod(
        &window_.start, [this, phase] { if (job_) ShowPhase(phase); }, Qt::QueuedConnection);
}

void WindowHost::StatusChanged(const StatusUpdate& update)
{
    const int part = StatusPart(update.field);
    // The text is converted on the reporting thread and captured by value; only setText runs on
    // the UI thread.
    QLabel* label = &window_.statusParts[static_cast<size_t>(part)];
    // Always queued, also from the UI thread: the parts then change in the order
    // the reports were made, whichever thread made them.
    QMetaObject::invokeMethod(
        label, [label, shown = ToWidgetText(StatusText(update))] { label->setText(shown); }, Qt::QueuedConnection);
}

void WindowHost::JobFinished(const JobReport& report)
{
    // The report is copied into the call, so it outlives the reporter's object.
    QMetaObject::invokeMethod(
        &window_.start, [this, report] { Finished(report); }, Qt::QueuedConnection);
}

void WindowHost::Finished(const JobReport& report)
{
    // A job already reset or a closing window means the end was handled or must not be announced.
    if (!job_ || closing_)
        return;
    // Joined before reset, as in Shutdown.
    job_->Wait();
    job_.reset();
    progressTimer_.stop();
    lastReport_ = report;
    ShowPhase(JobPhase::Idle);

    PageFigures figures;
    figures.done = report.pagesFetched + report.pagesFailed;
    figures.total = pagesTotal_;
    figures.failed = report.pagesFailed;
    figures.elapsedMs = report.elapsedMs;
    figures.stopped = report.stopped;
    window_.progress.setText(ToWidgetText(ProgressLine(figures)));

    JobEndNote note;
    note.title = InformationTitle();
    note.text = ToWidgetText(CompletionMessage(report) + "\r\n" + JobEndDetails(report));
    note.resultPath = ToWidgetText(report.resultPath);
    for (const PageResult& failure : report.failures)
        note.failures.push_back({ToWidgetText(failure.address), ToWidgetText(FailureReason(failure.fetch))});
    if (report.failuresCut) {
        // For example, 120 failed pages with 100 listed adds one closing row saying 20 more are
        // unlisted.
        const auto unlisted = static_cast<qsizetype>(report.pagesFailed) - static_cast<qsizetype>(report.failures.size());
        note.failures.push_back({QStringLiteral("……"), QStringLiteral("另有 %1 个失败的网页未列出").arg(unlisted)});
    }
    ActiveMessageBoxes().NotifyJobEnd(&window_, note);
}

} // namespace harvina
