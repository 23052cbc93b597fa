#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/JobJournal.h"
#include "engine/DomainSet.h"

namespace harvina {

// Why an interrupted job cannot be continued.
enum class ResumeProblem {
    None,
    NoJournal,      // no journal beside the result file, or none in the folder
    DamagedJournal, // its header is unreadable
    OtherInput,     // the journal belongs to a job over another input
    ResultFile,     // the result file cannot be read or mended
};

// The interrupted job to continue: its result file and what its journal says.
struct ResumePlan {
    ResumeProblem problem = ResumeProblem::None;
    std::string resultPath;  // native
    std::string journalPath; // native
    JournalContents journal;
};

// The job of `output` when given, else the one whose journal in `folder` was
// written last (native paths); it must have run over an input of `inputHash`.
[[nodiscard]] ResumePlan FindInterruptedJob(const std::optional<std::string>& output, const std::string& folder,
                                            std::uint64_t inputHash);

// Every domain of the result file into `seen` (as local text), so that none is
// written twice. A last line that a crash cut short is removed from the file
// first, as its page is not done and will write it again. False when the file
// cannot be read or mended.
bool SeedFromResultFile(const std::string& path, ResultEncoding encoding, LineEnd lineEnd, DomainSet& seen);

} // namespace harvina
