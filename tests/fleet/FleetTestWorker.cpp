// A fleet worker as a process of its own, for the tests that kill workers
// and restart Redis under them:
//   fleet_test_worker URL JOB THREADS CLAIM_MS
// Prints "done=N domains=N problem=NAME" and exits with the fleet's exit code.
#include <chrono>
#include <cstdio>
#include <string>

#include "fleet/FleetWorker.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: fleet_test_worker URL JOB THREADS CLAIM_MS\n", stderr);
        return 2;
    }
    harvina::FleetWorkerSettings settings;
    settings.target.redisUrl = argv[1];
    settings.target.jobName = argv[2];
    settings.threadIndex = std::stoi(argv[3]) - 1;
    settings.claimTimeout = std::chrono::milliseconds(std::stoll(argv[4]));
    settings.heartbeatInterval = std::chrono::milliseconds(500);
    const harvina::FleetWorkerResult result = harvina::RunFleetWorker(settings);
    std::printf("done=%lld domains=%d problem=%s %s\n", static_cast<long long>(result.pagesDone),
                result.report.domains, harvina::FleetProblemName(result.error.problem), result.error.detail.c_str());
    return harvina::FleetExitCode(result.error.problem);
}
