#include "ui/WindowHost.h"

#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/WidgetText.h"
#include "wording/JobWording.h"

#include <QMetaObject>

namespace harvina {

WindowHost::WindowHost(MainWindow& window) : window_(window) {}

WindowHost::~WindowHost()
{
    Shutdown();
}

void WindowHost::MirrorOptions()
{
    threadIndex_ = window_.threads.currentIndex();
    extractText_ = window_.extractText.isChecked();
    extractLinks_ = window_.extractLinks.isChecked();
    imagesOnly_ = window_.imagesOnly.isChecked();
    restrictSuffix_ = window_.restrictSuffix.isChecked();
}

void WindowHost::Toggle(bool secondPath)
{
    secondPath_ = secondPath;
    if (!job_) {
        StartJob(secondPath);
        return;
    }
    // A press during a job is a stop request; the right button also switches
    // the workers that have not fetched yet to the second path.
    job_->UseSecondFetchPath(secondPath);
    job_->RequestStop();
    if (phase_ == JobPhase::Draining)
        stopAskedWhileDraining_ = true;
    window_.start.setText(ToWidgetText(StartCaption(JobPhase::Dispatching)));
}

void WindowHost::StartJob(bool secondPath)
{
    MirrorOptions();
    JobSetup setup;
    setup.saveFolder = FromWidgetText(window_.saveFolder.text());
    setup.suffixText = FromWidgetText(window_.suffixes.text());
    setup.secondFetchPath = secondPath;
    auto source = std::make_unique<InputLinesSource>(FromWidgetText(window_.input.toPlainText()));
    stopAskedWhileDraining_ = false;
    job_ = std::make_unique<ExtractionJob>(*this, std::move(setup), std::move(source));
    // The caption changes at once; the phase reports that follow confirm it.
    ShowPhase(JobPhase::Dispatching);
    const JobStart start = job_->Start();
    if (!start.started) {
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
    closing_ = true;
    job_->Abort();
    job_->Wait();
    job_.reset();
}

void WindowHost::ShowPhase(JobPhase phase)
{
    phase_ = phase;
    window_.start.setText(ToWidgetText(StartCaption(phase, stopAskedWhileDraining_)));
}

void WindowHost::PhaseChanged(JobPhase phase)
{
    QMetaObject::invokeMethod(
        &window_.start, [this, phase] { if (job_) ShowPhase(phase); }, Qt::QueuedConnection);
}

void WindowHost::StatusChanged(const StatusUpdate& update)
{
    const int part = StatusPart(update.field);
    QLabel* label = &window_.statusParts[static_cast<size_t>(part)];
    // Always queued, also from the UI thread: the parts then change in the order
    // the reports were made, whichever thread made them.
    QMetaObject::invokeMethod(
        label, [label, shown = ToWidgetText(StatusText(update))] { label->setText(shown); }, Qt::QueuedConnection);
}

void WindowHost::JobFinished(const JobReport& report)
{
    QMetaObject::invokeMethod(
        &window_.start, [this, report] { Finished(report); }, Qt::QueuedConnection);
}

void WindowHost::Finished(const JobReport& report)
{
    if (!job_ || closing_)
        return;
    job_->Wait();
    job_.reset();
    lastReport_ = report;
    ShowPhase(JobPhase::Idle);
    ActiveMessageBoxes().Notify(nullptr, InformationTitle(), ToWidgetText(CompletionMessage(report)));
}

} // namespace harvina
