#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/AddressSource.h"
#include "engine/DomainForm.h"
#include "engine/DomainSink.h"
#include "engine/ExtractionState.h"
#include "engine/JobPhase.h"
#include "engine/JobProgress.h"
#include "engine/JobReport.h"
#include "engine/JobStart.h"
#include "engine/ResultFile.h"
#include "engine/SeenDomains.h"
#include "engine/SuffixMatch.h"
#include "web/FetchPacer.h"
#include "web/RequestOptions.h"

namespace harvina {

class ExtractionHost;

// Workers allowed at once for a thread-list index (1 to 20).
[[nodiscard]] int ThreadLimit(int threadIndex);

// What a job is set up with before it starts. Texts are local.
struct JobSetup {
    // The dated result file ("YYYY-MM-DD HH-MM-SS.txt") goes into this folder,
    // which is created when missing.
    std::string saveFolder;
    // When set: this result file instead of a dated one. It must not exist,
    // unless `appendToResult` is set.
    std::string resultPath;
    bool appendToResult = false;
    // The suffix list ("|" between items), used while the restriction is on,
    // and how its items meet a domain.
    std::string suffixText;
    SuffixMatch suffixMatch = SuffixMatch::Contains;
    // The form every domain takes before the duplicate test.
    DomainForm domainForm = DomainForm::Host;
    // The result file's lines.
    ResultEncoding resultEncoding = ResultEncoding::Gb18030;
    LineEnd resultLineEnd = LineEnd::CrLf;
    // Fetch with the second path.
    bool secondFetchPath = false;
    // A duplicate test shared with other jobs (not owned); none: the job's own.
    SeenDomains* sharedSeen = nullptr;
    // How pages are fetched: proxy, agent, headers, limits, retries, rate.
    RequestOptions request;
    // No result file at all: the job's sinks (AddSink) and its duplicate test
    // store what it finds, as when a shared store keeps every domain.
    bool withoutResultFile = false;
};

// One extraction job: it takes page addresses from its source, runs up to the
// host's thread limit of workers at once (each fetches and parses one page at
// a time, then goes on with the next while the limit allows),
// passes every domain through the filters to its sinks (the result file first)
// and reports its phases, status and end to its host.
//
// The job runs on threads of its own: Start returns at once, and the host
// stays free. Every thread of a job is joined before Wait returns or the job
// is destroyed; destroying a running job stops it first.
class ExtractionJob {
public:
    ExtractionJob(ExtractionHost& host, JobSetup setup, std::unique_ptr<AddressSource> source);
    ~ExtractionJob();
    ExtractionJob(const ExtractionJob&) = delete;
    ExtractionJob& operator=(const ExtractionJob&) = delete;

    // A further sink after the result file, before Start. Not owned.
    void AddSink(DomainSink& sink);

    // Creates the result file (unless set up without one) and starts
    // dispatching. When the file cannot be created, nothing starts and the job
    // stays Idle.
    JobStart Start();
    // No new page starts; pages already started are finished.
    void RequestStop();
    // As RequestStop, and fetches in flight give up: for tearing down.
    void Abort();
    // Which fetch path workers that have not fetched yet use.
    void UseSecondFetchPath(bool second);

    // Until the job has ended and its threads are joined.
    void Wait();
    // True when it has ended within `limit`.
    bool WaitFor(std::chrono::milliseconds limit);

    [[nodiscard]] JobPhase Phase() const;
    [[nodiscard]] bool StopRequested() const { return state_.stopRequested; }
    [[nodiscard]] JobProgress Progress() const;
    // The result file (local text), once Start has created it.
    [[nodiscard]] const std::string& ResultPath() const { return state_.resultFile.Path(); }

private:
    // Whether the next page may start now.
    enum class Admission { Start, NoSlot, Ended };

    void Run();
    void Dispatch();
    void StartPages(class JobThreads& threads);
    Admission Admit(std::optional<std::string>& page);
    Admission AdmitSafely(std::optional<std::string>& page);
    void EndDispatch(bool stopped);
    void Work(std::string page);
    void SetPhase(JobPhase phase);
    JobReport Finish();

    ExtractionHost& host_;
    const JobSetup setup_;
    std::unique_ptr<AddressSource> source_;
    ExtractionState state_;
    FetchPacer pacer_;

    // Pages start one at a time under admitMutex_, by the dispatcher or by a
    // worker that has just finished its page and goes on with the next one
    // without waiting for the dispatcher to wake.
    std::mutex admitMutex_;
    std::condition_variable admitChanged_;        // the dispatch ended, or a worker left
    std::optional<std::string> pendingAddress_;   // taken from the source, not started yet
    bool dispatchEnded_ = false;                  // no page starts any more
    bool stoppedEarly_ = false;

    mutable std::mutex phaseMutex_;
    std::condition_variable ended_;
    JobPhase phase_ = JobPhase::Idle;
    bool running_ = false; // from Start until the dispatcher has reported the end
    std::thread dispatcher_;
};

} // namespace harvina
