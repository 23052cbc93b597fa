/*
 * Runs one extraction job. Start opens the result file and launches a dispatcher thread, which
 * admits pages one at a time under admitMutex_. Admission ends when the source runs dry, a stop is
 * requested, or a sink closes. Workers admit their own next page, so a freed slot is refilled
 * without waking the dispatcher. After draining, Finish builds the report, and running_ with
 * ended_ under phaseMutex_ lets Wait block until Run has reported the end.
 */
#include "engine/ExtractionJob.h"

#include <algorithm>

#include "engine/ExtractionHost.h"
#include "engine/FolderTree.h"
#include "engine/JobClock.h"
#include "engine/JobThreads.h"
#include "engine/PageWorker.h"
#include "platform/LargeBufferRelease.h"

namespace harvina {

namespace {

constexpr int kMaxThreads = 20;
// How often a dispatcher waiting for a slot looks at the thread limit again.
constexpr std::chrono::milliseconds kSlotPoll{100};

} // namespace

// Index 0 gives 1 worker and 19 gives 20; out-of-range indexes clamp, so -5 gives 1 and 30 gives
// 20.
int ThreadLimit(int threadIndex) { return std::clamp(threadIndex + 1, 1, kMaxThreads); }

ExtractionJob::ExtractionJob(ExtractionHost& host, JobSetup setup, std::unique_ptr<AddressSource> source)
    : host_(host), setup_(std::move(setup)), source_(std::move(source)), pacer_(setup_.request.pagesPerSecond)
{
    ReleaseLargeBuffersWhenFreed();
    state_.request = setup_.request;
    state_.pacer = &pacer_;
    state_.useWinInet = setup_.secondFetchPath;
    state_.suffixText = setup_.suffixText;
    state_.suffixMatch = setup_.suffixMatch;
    state_.domainForm = setup_.domainForm;
    state_.resultFile.SetLineForm(setup_.resultEncoding, setup_.resultLineEnd);
    state_.source = source_.get();
    // The result file joins first, so sinks added by AddSink follow it in every Store loop.
    if (!setup_.withoutResultFile)
        state_.sinks.push_back(&state_.resultFile);
    if (setup_.sharedSeen)
        state_.seen = setup_.sharedSeen;
}

ExtractionJob::~ExtractionJob()
{
    // Abort stops admission and cancels fetches. Wait then joins the dispatcher before any member
    // it uses is destroyed.
    Abort();
    Wait();
}

void ExtractionJob::AddSink(DomainSink& sink) { state_.sinks.push_back(&sink); }

JobStart ExtractionJob::Start()
{
    JobStart start;
    {
        std::lock_guard lock(phaseMutex_);
        // A second Start, while running or before the previous dispatcher is joined, returns the
        // default JobStart without starting.
        if (running_ || dispatcher_.joinable())
            return start;
    }
    bool created = false;
    if (setup_.withoutResultFile) {
        created = true;
    } else if (setup_.resultPath.empty()) {
        CreateFolderTree(setup_.saveFolder + "/");
        created = state_.resultFile.CreateDated(setup_.saveFolder, FormatTimestamp());
    } else {
        created = state_.resultFile.Open(setup_.resultPath, setup_.appendToResult);
    }
    start.resultPath = state_.resultFile.Path();
    if (!created) {
        // Counting domains that cannot be stored would report a failure as
        // success: nothing starts.
        start.error = state_.resultFile.Error();
        return start;
    }
    start.started = true;
    state_.startTick = TickCount();
    {
        std::lock_guard lock(phaseMutex_);
        // Set before the thread exists, so a Wait right after Start blocks instead of returning at
        // once.
        running_ = true;
    }
    SetPhase(JobPhase::Dispatching);
    dispatcher_ = std::thread([this] { Run(); });
    return start;
}

void ExtractionJob::RequestStop()
{
    state_.stopRequested = true;
}

void ExtractionJob::Abort()
{
    state_.cancelFetches = true;
    RequestStop();
}

void ExtractionJob::UseSecondFetchPath(bool second) { state_.useWinInet = second; }

void ExtractionJob::SetPhase(JobPhase phase)
{
    {
        std::lock_guard lock(phaseMutex_);
        phase_ = phase;
    }
    host_.PhaseChanged(phase);
}

JobPhase ExtractionJob::Phase() const
{
    std::lock_guard lock(phaseMutex_);
    return phase_;
}

JobProgress ExtractionJob::Progress() const
{
    return JobProgress{state_.startedCount, state_.runningCount, state_.extractedCount, state_.fetchedCount,
                       state_.failedCount};
}

void ExtractionJob::Wait()
{
    {
        std::unique_lock lock(phaseMutex_);
        ended_.wait(lock, [this] { return !running_; });
    }
    // A join from the dispatcher's own thread would fail, so that case is skipped.
    if (dispatcher_.joinable() && dispatcher_.get_id() != std::this_thread::get_id())
        dispatcher_.join();
}

bool ExtractionJob::WaitFor(std::chrono::milliseconds limit)
{
    {
        std::unique_lock lock(phaseMutex_);
        // On timeout the dispatcher is left unjoined, and false is returned.
        if (!ended_.wait_for(lock, limit, [this] { return !running_; }))
            return false;
    }
    if (dispatcher_.joinable() && dispatcher_.get_id() != std::this_thread::get_id())
        dispatcher_.join();
    return true;
}

// Runs under admitMutex_. A closed sink turns into a stop. A held pendingAddress_ is retried
// before Next is asked again, so an address taken while no slot was free is not lost.
ExtractionJob::Admission ExtractionJob::Admit(std::optional<std::string>& page)
{
    if (dispatchEnded_)
        return Admission::Ended;
    for (DomainSink* sink : state_.sinks)
        if (sink->Closed())
            RequestStop();
    if (state_.stopRequested) {
        EndDispatch(true);
        return Admission::Ended;
    }
    if (!pendingAddress_) {
        pendingAddress_ = source_->Next();
        if (!pendingAddress_) {
            EndDispatch(false);
            return Admission::Ended;
        }
    }
    // The limit is read afresh before every start.
    if (state_.runningCount >= ThreadLimit(host_.ThreadIndex()))
        return Admission::NoSlot;
    // Counted before the thread exists, so the drain loop in Dispatch sees this worker.
    ++state_.runningCount;
    ++state_.startedCount;
    page = std::move(pendingAddress_);
    pendingAddress_.reset();
    return Admission::Start;
}

ExtractionJob::Admission ExtractionJob::AdmitSafely(std::optional<std::string>& page)
{
    try {
        return Admit(page);
    } catch (const std::exception&) {
        // Out of memory in the source or a sink: end with what was done.
        EndDispatch(true);
        return Admission::Ended;
    }
}

void ExtractionJob::EndDispatch(bool stopped)
{
    dispatchEnded_ = true;
    // A stop hands the held address back through NotStarted; a dry source leaves nothing pending.
    // The notify wakes a dispatcher waiting on NoSlot.
    if (stopped) {
        stoppedEarly_ = true;
        if (pendingAddress_)
            source_->NotStarted(*pendingAddress_);
        pendingAddress_.reset();
    }
    admitChanged_.notify_all();
}

void ExtractionJob::Work(std::string page)
{
    for (;;) {
        ProcessPage(host_, state_, page);
        // The page runs unlocked, and only the next admission is serialized with the dispatcher.
        std::lock_guard lock(admitMutex_);
        std::optional<std::string> next;
        if (AdmitSafely(next) != Admission::Start) {
            // No slot (the limit was lowered) or no more pages: this thread
            // ends, and the dispatcher decides what comes next.
            admitChanged_.notify_all();
            return;
        }
        page = std::move(*next);
    }
}

void ExtractionJob::StartPages(JobThreads& threads)
{
    std::unique_lock lock(admitMutex_);
    for (;;) {
        std::optional<std::string> page;
        const Admission admission = AdmitSafely(page);
        if (admission == Admission::Ended)
            return;
        if (admission == Admission::NoSlot) {
            // A worker that frees a slot fills it itself; this wait only
            // catches a raised limit, a stop and the end of the input.
            admitChanged_.wait_for(lock, kSlotPoll);
            lock.unlock();
            threads.ReapFinished();
            lock.lock();
            continue;
        }
        // Unlocked while a thread starts, so workers are not held behind thread creation.
        lock.unlock();
        threads.Start([this, first = std::move(*page)]() mutable { Work(std::move(first)); });
        lock.lock();
    }
}

void ExtractionJob::Dispatch()
{
    JobThreads threads;
    try {
        StartPages(threads);
    } catch (const std::exception&) {
        // No thread could be had: the workers finish their pages and take no more.
        std::lock_guard lock(admitMutex_);
        // Under the lock, every later Admit from a worker returns Ended. The rethrow lets Run mark
        // the job stopped.
        dispatchEnded_ = true;
        throw;
    }
    SetPhase(JobPhase::Draining);
    while (state_.runningCount != 0) {
        // The end count is taken before runningCount is read again, so an end in between is
        // already counted relative to `seen`; each wait is bounded by kSlotPoll.
        const std::uint64_t seen = threads.EndCount();
        if (state_.runningCount == 0)
            break;
        threads.WaitForEnd(seen, kSlotPoll);
    }
    // Every worker has passed its last decrement; their returns are near.
    threads.JoinAll();
}

JobReport ExtractionJob::Finish()
{
    host_.StatusChanged(StatusUpdate{StatusField::WorkersRunning, state_.runningCount, {}});
    // Closed before the report is built, so its path and contents are final.
    state_.resultFile.Close();
    JobReport report;
    report.domains = state_.extractedCount;
    report.unwrittenLines = state_.unwrittenCount;
    report.elapsedMs = TickCount() - state_.startTick;
    report.stopped = stoppedEarly_;
    report.pagesStarted = state_.startedCount;
    report.pagesFetched = state_.fetchedCount;
    report.pagesFailed = state_.failedCount;
    report.resultPath = state_.resultFile.Path();
    // Failures are moved out under their own mutex, because worker threads append to them.
    std::lock_guard lock(state_.failuresMutex);
    report.failures = std::move(state_.failures);
    report.failuresCut = state_.failuresCut;
    return report;
}

void ExtractionJob::Run()
{
    try {
        Dispatch();
    } catch (const std::exception&) {
        // Out of memory or threads in the dispatcher: end with what was done.
        stoppedEarly_ = true;
    }
    const JobReport report = Finish();
    // Idle comes before JobFinished, as the host expects.
    SetPhase(JobPhase::Idle);
    host_.JobFinished(report);
    {
        std::lock_guard lock(phaseMutex_);
        // Cleared only after JobFinished, so Wait returns once the host has the report.
        running_ = false;
    }
    ended_.notify_all();
}

} // namespace harvina
