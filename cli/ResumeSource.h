#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/AddressSource.h"

namespace harvina {

// The addresses of another source less those a journal lists as done, each
// listed one skipped as often as it was done: an interrupted job's input,
// continued where it stopped.
class ResumeSource final : public AddressSource {
public:
    ResumeSource(std::unique_ptr<AddressSource> input, std::unordered_map<std::string, int> donePages);

    std::optional<std::string> Next() override;
    void Done(const PageResult& page) override { input_->Done(page); }
    void NotStarted(const std::string& address) override { input_->NotStarted(address); }
    [[nodiscard]] std::int64_t Skipped() const { return skipped_; }

private:
    std::unique_ptr<AddressSource> input_;
    std::unordered_map<std::string, int> done_;
    std::int64_t skipped_ = 0;
};

} // namespace harvina
