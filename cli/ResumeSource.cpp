/*
 * Passes on another source's addresses less the finished ones. Each skip counts down that
 * address's count, so a duplicate is skipped only as often as it was recorded.
 */
#include "cli/ResumeSource.h"

namespace harvina {

ResumeSource::ResumeSource(std::unique_ptr<AddressSource> input, std::unordered_map<std::string, int> donePages)
    : input_(std::move(input)), done_(std::move(donePages))
{
}

std::optional<std::string> ResumeSource::Next()
{
    while (std::optional<std::string> address = input_->Next()) {
        const auto it = done_.find(*address);
        if (it == done_.end())
            return address;
        ++skipped_;
        // The entry is erased at zero, so later copies of the address are returned.
        if (--it->second == 0)
            done_.erase(it);
    }
    return std::nullopt;
}

} // namespace harvina
