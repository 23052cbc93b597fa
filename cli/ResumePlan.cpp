/*
 * Locates the interrupted job to continue and prepares its result file. FindInterruptedJob takes
 * the journal beside an explicit output, or else the most recently written journal in the folder.
 * It then checks that the journal exists, parses and matches the input fingerprint.
 * SeedFromResultFile cuts a partial last line from the result file and loads the remaining domains
 * into the seen set.
 */
#include "cli/ResumePlan.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/Charset.h"

namespace harvina {

namespace {

constexpr std::string_view kJournalSuffix = ".journal";

std::optional<std::string> LastJournalIn(const std::string& folder)
{
    std::error_code error;
    std::optional<std::string> last;
    std::filesystem::file_time_type lastTime;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A name that is only the suffix is skipped, as it would leave an empty result name.
        if (name.size() <= kJournalSuffix.size() || !name.ends_with(kJournalSuffix) || !entry.is_regular_file(error))
            continue;
        const auto time = entry.last_write_time(error);
        // An entry whose time cannot be read is passed over. On equal times the first one met in
        // directory order is kept.
        if (!error && (!last || time > lastTime)) {
            last = entry.path().string();
            lastTime = time;
        }
    }
    return last;
}

} // namespace

ResumePlan FindInterruptedJob(const std::optional<std::string>& output, const std::string& folder,
                              std::uint64_t inputHash)
{
    ResumePlan plan;
    if (output) {
        plan.resultPath = *output;
        plan.journalPath = JournalPathFor(*output);
    } else if (const std::optional<std::string> journal = LastJournalIn(folder)) {
        plan.journalPath = *journal;
        // The result path is the journal path with its suffix removed.
        plan.resultPath = journal->substr(0, journal->size() - kJournalSuffix.size());
    } else {
        plan.problem = ResumeProblem::NoJournal;
        return plan;
    }
    std::error_code error;
    if (!std::filesystem::exists(plan.journalPath, error)) {
        plan.problem = ResumeProblem::NoJournal;
        return plan;
    }
    const std::optional<JournalContents> contents = ReadJournal(plan.journalPath);
    if (!contents) {
        plan.problem = ResumeProblem::DamagedJournal;
        return plan;
    }
    plan.journal = *contents;
    // The contents are kept even when the fingerprint differs. Only the problem field records the
    // mismatch.
    if (contents->header.inputHash != inputHash)
        plan.problem = ResumeProblem::OtherInput;
    return plan;
}

bool SeedFromResultFile(const std::string& path, ResultEncoding encoding, LineEnd lineEnd, DomainSet& seen)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string contents((std::istreambuf_iterator<char>(in)), {});
    if (in.bad())
        return false;
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    // Whatever follows the last line end is a cut line. With CRLF, "a\r\nb" gives whole 3 and is
    // truncated to "a\r\n". With no line end at all, whole is 0 and the file is emptied.
    std::size_t whole = contents.rfind(end);
    whole = whole == std::string::npos ? 0 : whole + end.size();
    if (whole < contents.size() && ::truncate(path.c_str(), static_cast<off_t>(whole)) != 0)
        return false;
    std::size_t start = 0;
    // Only whole lines are scanned, so find always meets a line end before whole. Empty lines are
    // skipped, and lines of a UTF-8 file are converted to local text first.
    while (start < whole) {
        const std::size_t stop = contents.find(end, start);
        const std::string line = contents.substr(start, stop - start);
        if (!line.empty())
            seen.AddIfAbsent(encoding == ResultEncoding::Utf8 ? LocalText(line) : line);
        start = stop + end.size();
    }
    return true;
}

} // namespace harvina
