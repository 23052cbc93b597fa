#include "fleet/WorkerHeartbeat.h"

#include "fleet/FleetTarget.h"

namespace harvina {

WorkerHeartbeat::WorkerHeartbeat(std::unique_ptr<RedisConnection> redis, std::string workersKey,
                                 std::string consumer, std::chrono::milliseconds interval)
    : redis_(std::move(redis)), workersKey_(std::move(workersKey)), consumer_(std::move(consumer)),
      interval_(interval), thread_([this] { Run(); })
{
}

WorkerHeartbeat::~WorkerHeartbeat()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WorkerHeartbeat::Run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        // A missed beat only makes the worker look idle for a while; the
        // connection tries again at the next one.
        (void)redis_->Command({"ZADD", workersKey_, std::to_string(FleetNowMs()), consumer_});
        lock.lock();
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
}

} // namespace harvina
