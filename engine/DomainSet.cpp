#include "engine/DomainSet.h"

namespace harvina {

bool DomainSet::AddIfAbsent(std::string_view key)
{
    if (keys_.find(key) != keys_.end())
        return false;
    if (keys_.size() < kMaxKeys)
        keys_.emplace(key);
    return true;
}

bool DomainSet::AddIfAbsent(const PageCandidates& candidates, std::vector<bool>& added)
{
    added.resize(candidates.domains.size());
    for (std::size_t i = 0; i < candidates.domains.size(); ++i)
        added[i] = AddIfAbsent(candidates.domains[i]);
    return true;
}

void DomainSet::Clear()
{
    // A fresh table also gives back the buckets of a large previous job.
    decltype(keys_)().swap(keys_);
}

} // namespace harvina
