#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/DomainForm.h"
#include "engine/JobProgress.h"
#include "engine/JobReport.h"
#include "fleet/FleetError.h"
#include "engine/SuffixMatch.h"
#include "fleet/FleetTarget.h"
#include "web/RequestOptions.h"

namespace harvina {

// How one fleet worker runs: the job's usual options, and how it shares the
// job's stream with the other workers.
struct FleetWorkerSettings {
    FleetTarget target;
    // This worker's name in the job (empty: "<host name>-<process id>").
    std::string consumer;

    // The usual job options. Texts are local.
    int threadIndex = 5; // 0 to 19: 1 to 20 pages at once
    bool extractText = true;
    bool extractLinks = true;
    bool imagesOnly = false;
    bool restrictSuffix = false;
    std::string suffixText = ".com|.cn|.net";
    SuffixMatch suffixMatch = SuffixMatch::Contains;
    // Every worker of a job must write the same form, or the shared set
    // would hold two forms of one domain.
    DomainForm form = DomainForm::Host;
    bool secondFetchPath = false;
    RequestOptions request;

    // Pages another worker has held this long are taken over: it is
    // presumed dead. Must exceed the longest time a page may take (the 60 s
    // fetch limit and the wait for the job's lock).
    std::chrono::milliseconds claimTimeout{120000};
    // How long the job must look finished before the worker ends.
    std::chrono::milliseconds drainGrace{2000};
    // Keep waiting for new pages until stopped (a long-lived worker).
    bool follow = false;
    std::chrono::milliseconds heartbeatInterval{3000};

    // When it turns true, no new page starts; pages in progress are finished
    // and recorded, and the worker returns.
    const std::atomic<bool>* stop = nullptr;
    // Called about five times a second from the calling thread.
    std::function<void(const JobProgress&)> onProgress;
};

struct FleetWorkerResult {
    FleetError error;          // why the worker could not start or went on no longer
    JobReport report;          // its job: pages started, fetched, failed, domains it accepted
    std::int64_t pagesDone = 0; // pages it acknowledged
    bool stopped = false;      // ended by the stop flag
};

// Runs one worker of a fleet job until the job's pages are all done (or, with
// `follow`, until stopped). Blocks the calling thread; Redis outages shorter
// than target.reconnectFor are waited out.
[[nodiscard]] FleetWorkerResult RunFleetWorker(const FleetWorkerSettings& settings);

// "<host name>-<process id>".
[[nodiscard]] std::string DefaultConsumerName();

} // namespace harvina
