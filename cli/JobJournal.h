#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DomainForm.h"
#include "engine/ResultFile.h"
#include "platform/GroupSync.h"
#include "platform/UniqueFd.h"

namespace harvina {

// What a job's journal says: the job it belongs to and the pages it finished.
//
// The journal is a text file beside the result file, "<result>.journal":
//   harvina-journal 1 input=<16 hex digits> encoding=gb18030|utf-8 eol=crlf|lf form=host|registrable|ascii|unicode
//   page <address>
//   page <address>
//   ...
// Addresses are local text, one record a line. Each record is appended with
// one write and synced to disk before its page counts as done (workers that
// finish together share the wait), so a crash at any moment leaves whole
// records and at worst lines cut or not yet written, which are ignored: the
// pages in flight are all that is lost.
struct JournalHeader {
    std::uint64_t inputHash = 0;
    ResultEncoding encoding = ResultEncoding::Gb18030;
    LineEnd lineEnd = LineEnd::CrLf;
    DomainForm form = DomainForm::Host;
};

struct JournalContents {
    JournalHeader header;
    // How many times each address was finished (an input may list one twice).
    std::unordered_map<std::string, int> donePages;
    std::int64_t doneCount = 0;
};

// The journal's file name for a result file (native paths).
[[nodiscard]] std::string JournalPathFor(const std::string& resultPath);
// The journal at `path`; nothing when it cannot be read or its header is not one.
[[nodiscard]] std::optional<JournalContents> ReadJournal(const std::string& path);
// A fingerprint of a job's input text (64-bit FNV-1a).
[[nodiscard]] std::uint64_t InputFingerprint(const std::string& inputText);

// Writes a job's journal. Pages finished before the file is opened are kept
// and written when it is, so none is missed while the result file's name is
// still being chosen. Safe to use from any thread.
class JobJournal {
public:
    // A new journal with its header; false when it cannot be created.
    bool Create(const std::string& path, const JournalHeader& header);
    // An existing journal, for more records.
    bool Append(const std::string& path);
    // The page at `address` (local text) is done: its domains are stored.
    void PageDone(const std::string& address);
    // The job ran through its input: the journal has nothing left to tell.
    void Remove();
    // A record could not be written (the journal may miss pages).
    [[nodiscard]] bool Failed() const;

private:
    // One record, written and synced to disk.
    bool WriteRecordLocked(const std::string& record);
    // One record, written only.
    bool WriteOnlyLocked(const std::string& record);

    mutable std::mutex mutex_;
    GroupSync sync_; // workers finishing together share one flush
    UniqueFd fd_;
    std::string path_;
    std::vector<std::string> pending_;
    bool failed_ = false;
};

} // namespace harvina
