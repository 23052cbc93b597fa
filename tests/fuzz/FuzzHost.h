#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/DomainFilter.h"
#include "engine/DomainSink.h"
#include "engine/ExtractionHost.h"
#include "engine/ExtractionState.h"

namespace harvina::fuzz {

// A headless job host whose check boxes come from the fuzz input, with a job
// state of its own. As the job's only sink it watches what the filters accept
// and aborts on an accepted domain that breaks their rules.
class FuzzHost : public ExtractionHost, public DomainSink {
public:
    struct Boxes {
        bool extractText = true;
        bool extractLinks = true;
        bool imagesOnly = false;
        bool restrictSuffix = false;
    };

    explicit FuzzHost(const Boxes& boxes);

    // Empties the job's duplicate set and takes the suffix list, as a job start does.
    void StartJob(const std::string& suffixText);
    // Where candidates of the fuzzed page go.
    [[nodiscard]] CandidateTarget Target() { return CandidateTarget{*this, state_, "http://fuzz.example/"}; }
    [[nodiscard]] int accepted() const { return accepted_; }

    int ThreadIndex() override { return 0; }
    void StatusChanged(const StatusUpdate& update) override;
    bool ExtractTextChecked() override { return boxes_.extractText; }
    bool ExtractLinksChecked() override { return boxes_.extractLinks; }
    bool ImagesOnlyChecked() override { return boxes_.imagesOnly; }
    bool RestrictSuffixChecked() override { return boxes_.restrictSuffix; }
    bool Store(const AcceptedDomain& domain) override;

private:
    Boxes boxes_;
    ExtractionState state_;
    int accepted_ = 0;
    std::int32_t countBefore_ = 0;
    std::unordered_set<std::string> written_;
};

// Prints what broke and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what, const std::string& detail);

} // namespace harvina::fuzz
