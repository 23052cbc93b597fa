/*
 * Runs one worker of a fleet job. It opens three connections: one read by the page source, one
 * written by the ledger and one used by the heartbeat thread. It makes sure the consumer group
 * exists, then drives an ExtractionJob whose host returns fixed options from the settings. The
 * calling thread polls the job every 200 ms to pass on a stop and to report progress. Once the
 * job's scope closes, the result collects the report, the pages acknowledged and the first error,
 * checked in this order: source, ledger, stop.
 */
#include "fleet/FleetWorker.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "engine/ExtractionHost.h"
#include "engine/ExtractionJob.h"
#include "fleet/FleetLedger.h"
#include "fleet/RedisPageSource.h"
#include "fleet/WorkerHeartbeat.h"

namespace harvina {

namespace {

// 200 ms gives the roughly five progress calls a second that the settings promise.
constexpr std::chrono::milliseconds kProgressInterval{200};

// The host of a worker's job: fixed options, and its report kept.
class FleetWorkerHost final : public ExtractionHost {
public:
    // The settings are held by reference, so they must outlive the host; both live through one
    // call of RunFleetWorker.
    explicit FleetWorkerHost(const FleetWorkerSettings& settings) : settings_(settings) {}

    int ThreadIndex() override { return settings_.threadIndex; }
    bool ExtractTextChecked() override { return settings_.extractText; }
    bool ExtractLinksChecked() override { return settings_.extractLinks; }
    bool ImagesOnlyChecked() override { return settings_.imagesOnly; }
    bool RestrictSuffixChecked() override { return settings_.restrictSuffix; }
    // The mutex guards the report between the job's thread that finishes it and the caller that
    // reads it.
    void JobFinished(const JobReport& report) override
    {
        std::lock_guard lock(mutex_);
        report_ = report;
    }
    JobReport Report()
    {
        std::lock_guard lock(mutex_);
        // Before JobFinished has run, an empty report is returned.
        return report_.value_or(JobReport{});
    }

private:
    const FleetWorkerSettings& settings_;
    std::mutex mutex_;
    std::optional<JobReport> report_;
};

} // namespace

std::string DefaultConsumerName()
{
    char host[256] = {};
    // Passing one byte less than the buffer keeps its last zero, so a truncated name stays
    // terminated. A failure or an empty name falls back to "worker", giving a name such as
    // "worker-4242".
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == 0)
        std::snprintf(host, sizeof host, "worker");
    return std::string(host) + "-" + std::to_string(::getpid());
}

FleetWorkerResult RunFleetWorker(const FleetWorkerSettings& settings)
{
    FleetWorkerResult result;
    const std::string consumer = settings.consumer.empty() ? DefaultConsumerName() : settings.consumer;
    // Only the reader's link and the source watch this flag, so a stop ends their waits for work
    // and for a lost server.
    std::atomic<bool> sourceStop{false};

    // One connection per thread that talks to Redis: the dispatcher's reads,
    // the workers' records (in turn, under the job's lock), the heartbeat.
    FleetLink reader = OpenFleetLink(settings.target, &sourceStop);
    if (!reader.error.Ok()) {
        result.error = reader.error;
        return result;
    }
    // The group must exist before the source reads through it with XREADGROUP.
    if (FleetError group = EnsureFleetGroup(*reader.redis, reader.keys); !group.Ok()) {
        result.error = group;
        return result;
    }
    FleetLink recorder = OpenFleetLink(settings.target);
    FleetLink beat = OpenFleetLink(settings.target);
    for (FleetLink* link : {&recorder, &beat}) {
        if (!link->error.Ok()) {
            result.error = link->error;
            return result;
        }
    }

    // The ledger is declared before the job, so it outlives the job and its source. The source's
    // destructor still requeues entries through the ledger.
    FleetLedger ledger(std::move(recorder.redis), reader.keys);
    WorkerHeartbeat heartbeat(std::move(beat.redis), reader.keys.workers, consumer, settings.heartbeatInterval);
    PageSourceSettings sourceSettings;
    sourceSettings.consumer = consumer;
    sourceSettings.claimTimeout = settings.claimTimeout;
    sourceSettings.drainGrace = settings.drainGrace;
    sourceSettings.follow = settings.follow;
    auto source = std::make_unique<RedisPageSource>(std::move(reader.redis), reader.keys, ledger, sourceSettings,
                                                    sourceStop);
    // This reference stays valid only while the job owns the source, that is, inside the block
    // below.
    const RedisPageSource& sourceView = *source;

    JobSetup setup;
    setup.withoutResultFile = true;
    setup.suffixText = settings.suffixText;
    setup.suffixMatch = settings.suffixMatch;
    setup.domainForm = settings.form;
    setup.secondFetchPath = settings.secondFetchPath;
    setup.request = settings.request;
    setup.sharedSeen = &ledger;
    FleetWorkerHost host(settings);
    {
        // Closing this block destroys the job and then its source, which gives back leftover
        // entries. The report and counts are read only after that.
        ExtractionJob job(host, std::move(setup), std::move(source));
        job.Start();
        while (!job.WaitFor(kProgressInterval)) {
            // Testing sourceStop passes the stop on to the job only once.
            if (settings.stop && settings.stop->load() && !sourceStop) {
                sourceStop = true;
                job.RequestStop();
                result.stopped = true;
            }
            if (settings.onProgress)
                settings.onProgress(job.Progress());
        }
        // One last progress call shows the final counts.
        if (settings.onProgress)
            settings.onProgress(job.Progress());
        // The source ended on a Redis failure rather than on a drained job.
        if (!sourceView.Error().Ok() && !result.stopped)
            result.error = sourceView.Error();
    }
    result.report = host.Report();
    result.pagesDone = ledger.PagesAcknowledged();
    // A ledger error counts only when nothing else ended the worker.
    if (result.error.Ok() && !result.stopped && ledger.LastError().problem != FleetProblem::None)
        result.error = ledger.LastError();
    // A stop with no other error is still reported, as Stopped.
    if (result.stopped && result.error.Ok())
        result.error = FleetError{FleetProblem::Stopped, {}};
    return result;
}

} // namespace harvina
