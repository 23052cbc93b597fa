#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/RedisConnection.h"

namespace harvina {

// Marks a worker as alive in the job's workers set, now and then every
// `interval`, from a thread of its own; destroying it stops and joins it.
class WorkerHeartbeat {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{3000};

    WorkerHeartbeat(std::unique_ptr<RedisConnection> redis, std::string workersKey, std::string consumer,
                    std::chrono::milliseconds interval = kDefaultInterval);
    ~WorkerHeartbeat();
    WorkerHeartbeat(const WorkerHeartbeat&) = delete;
    WorkerHeartbeat& operator=(const WorkerHeartbeat&) = delete;

private:
    void Run();

    std::unique_ptr<RedisConnection> redis_;
    const std::string workersKey_;
    const std::string consumer_;
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace harvina
