/*
 * Plays the window's part for job tests. Every callback the job makes is appended under one mutex,
 * and the getters hand back copies, so a test can read a consistent snapshot while worker threads
 * are still reporting. ThreadIndex runs an optional hook before returning the limit, which lets a
 * test change options at a chosen point of the job. Clear empties every record so a new job's
 * reports are not mixed with the last.
 */
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ExtractionHost.h"
#include "platform/Charset.h"
#include "wording/JobWording.h"

namespace harvina::test {

// A host for jobs under test: options are atomics the test may change while
// the job runs, and everything the job reports is recorded.
class FakeHost : public ExtractionHost {
public:
    // The default index 5 is a limit of six workers, by ThreadLimit's index-plus-one rule.
    std::atomic<int> threadIndex{5};
    std::atomic<bool> extractText{true};
    std::atomic<bool> extractLinks{true};
    std::atomic<bool> imagesOnly{false};
    std::atomic<bool> restrictSuffix{false};
    // Run before each worker start, on the thread that reads the limit then.
    std::function<void()> onLimitRead;

    int ThreadIndex() override
    {
        // The hook runs on whichever thread asks for the limit, so what it touches has to bear
        // calls from that thread.
        if (onLimitRead)
            onLimitRead();
        return threadIndex;
    }
    bool ExtractTextChecked() override { return extractText; }
    bool ExtractLinksChecked() override { return extractLinks; }
    bool ImagesOnlyChecked() override { return imagesOnly; }
    bool RestrictSuffixChecked() override { return restrictSuffix; }

    void PhaseChanged(JobPhase phase) override
    {
        std::lock_guard lock(mutex_);
        phases_.push_back(phase);
    }
    void StatusChanged(const StatusUpdate& update) override
    {
        std::lock_guard lock(mutex_);
        // StatusPart picks one of four slots; at() throws for any index past 3 instead of writing
        // out of range.
        const auto part = static_cast<std::size_t>(StatusPart(update.field));
        const std::string text = Utf8Text(StatusText(update));
        // Both the latest text and its full history are kept, so tests can check the end state and
        // the order of updates.
        status_.at(part) = text;
        history_.at(part).push_back(text);
    }
    void PageFinished(const PageResult& page) override
    {
        std::lock_guard lock(mutex_);
        pages_.push_back(page);
    }
    void JobFinished(const JobReport& report) override
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(report);
    }

    // Status texts as the window words them, in UTF-8.
    std::string Status(int part)
    {
        std::lock_guard lock(mutex_);
        // at() throws for a part outside 0 to 3.
        return status_.at(static_cast<std::size_t>(part));
    }
    std::vector<std::string> StatusHistory(int part)
    {
        std::lock_guard lock(mutex_);
        return history_.at(static_cast<std::size_t>(part));
    }
    std::vector<JobPhase> Phases()
    {
        std::lock_guard lock(mutex_);
        return phases_;
    }
    std::vector<PageResult> Pages()
    {
        std::lock_guard lock(mutex_);
        return pages_;
    }
    std::vector<JobReport> Reports()
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        phases_.clear();
        reports_.clear();
        pages_.clear();
        // Assigning {} empties all four status strings and all four histories.
        status_ = {};
        history_ = {};
    }

private:
    std::mutex mutex_;
    std::array<std::string, 4> status_;
    std::array<std::vector<std::string>, 4> history_;
    std::vector<JobPhase> phases_;
    std::vector<JobReport> reports_;
    std::vector<PageResult> pages_;
};

} // namespace harvina::test
