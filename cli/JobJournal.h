#pragma once

#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/DomainForm.h"
#include "engine/ResultFile.h"
#include "platform/UniqueFd.h"

namespace harvina {

// What a job's journal says: the job it belongs to and the pages it finished.
//
// The journal is a text file beside the result file, "<result>.journal":
//   harvina-journal 1 input=<16 hex digits> encoding=gb18030|utf-8 eol=crlf|lf form=host|registrable|ascii|unicode
//   page <address>
//   page <address>
//   ...
// Addresses are local text, one record a line. Records are appended a batch
// at a time with one write, after the result file is synced, so a crash at any
// moment leaves whole records and at worst a cut last line, which is ignored:
// the pages in flight and the batch being written are all that is lost.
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
//
// Records are written by a thread of the journal's own, in batches: it syncs
// the result file (so every line written before is on disk), then appends the
// records of the pages finished by then in one write and syncs the journal.
// Workers never wait for the disk, and pages finishing together share one
// flush; a crash loses the records of the batch under way, whose pages are
// fetched again on resume.
class JobJournal {
public:
    JobJournal() = default;
    JobJournal(const JobJournal&) = delete;
    JobJournal& operator=(const JobJournal&) = delete;
    // Writes what is pending, then stops the writer.
    ~JobJournal();

    // A new journal with its header for the result file at `resultPath` (both
    // native); false when it cannot be created.
    bool Create(const std::string& path, const JournalHeader& header, const std::string& resultPath);
    // An existing journal, for more records.
    bool Append(const std::string& path, const std::string& resultPath);
    // The page at `address` (local text) is done: its domains are stored.
    void PageDone(const std::string& address);
    // Returns once every page done so far is written and synced (or failed).
    void Drain();
    // The job ran through its input: the journal has nothing left to tell.
    void Remove();
    // A record could not be written (the journal may miss pages).
    [[nodiscard]] bool Failed() const;

private:
    // One record, written and synced to disk, with the lock held.
    bool WriteRecordLocked(const std::string& record);
    // Opens the result file for its syncs and starts the writer, lock held.
    bool StartWriterLocked(const std::string& resultPath);
    void WriteBatches();
    void StopWriter();

    mutable std::mutex mutex_;
    std::condition_variable wake_;    // records pending, or the writer should stop
    std::condition_variable written_; // a batch is done
    UniqueFd fd_;
    UniqueFd resultFd_; // the result file, for its syncs
    std::string path_;
    std::vector<std::string> pending_;
    bool writing_ = false; // a batch is under way
    bool stopping_ = false;
    bool failed_ = false;
    std::thread writer_;
};

} // namespace harvina
