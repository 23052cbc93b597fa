#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/DomainForm.h"
#include "engine/DomainSet.h"
#include "engine/DomainSink.h"
#include "engine/PageResult.h"
#include "engine/ResultFile.h"
#include "engine/SuffixMatch.h"
#include "web/PageFetch.h"
#include "web/RequestOptions.h"

namespace harvina {

class AddressSource;
class FetchPacer;

// The state of one extraction job, shared by its dispatcher and its workers.
// Counters change by single atomic steps; what jobLock guards is marked.
struct ExtractionState {
    // Which fetch path workers use (true: the second one); read as they fetch.
    std::atomic<bool> useWinInet{false};
    // No more workers start once set.
    std::atomic<bool> stopRequested{false};
    // Fetches in flight give up once set (the job is being torn down).
    std::atomic<bool> cancelFetches{false};
    std::atomic<std::int32_t> startedCount{0};
    std::atomic<std::int32_t> runningCount{0};
    std::atomic<std::int32_t> fetchedCount{0};
    std::atomic<std::int32_t> failedCount{0};

    // The lock under which pages are parsed, filtered and stored.
    std::mutex jobLock;
    // Guarded by jobLock.
    std::atomic<std::int32_t> extractedCount{0};
    std::int32_t unwrittenCount = 0;
    DomainSet seenDomains;
    // The duplicate test in use: seenDomains, or a set shared by many jobs.
    SeenDomains* seen = &seenDomains;
    ResultFile resultFile;
    std::vector<DomainSink*> sinks; // the result file's sink first

    std::int64_t startTick = 0;
    std::string suffixText;
    SuffixMatch suffixMatch = SuffixMatch::Contains;
    DomainForm domainForm = DomainForm::Host;
    AddressSource* source = nullptr;
    RequestOptions request;
    FetchPacer* pacer = nullptr;

    // The failed pages kept for the report; guarded by failuresMutex.
    std::mutex failuresMutex;
    std::vector<PageResult> failures;
    bool failuresCut = false;
};

} // namespace harvina
