/*
 * Keeps an on-disk record of finished pages beside a result file, so an interrupted job can be
 * resumed. Create writes a header naming the input fingerprint, encoding, line end and domain
 * form; Append reopens an existing journal after trimming a torn last line. Both open the result
 * file read-only and start one writer thread. PageDone only queues a "page <address>" record; the
 * writer syncs the result file, writes the queued batch and then syncs the journal. ReadJournal
 * parses a journal back; Remove or Drain close a run.
 */
#include "cli/JobJournal.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/WriteFully.h"

namespace harvina {

namespace {

// The header must begin with these exact bytes, version number and trailing space included.
constexpr std::string_view kMagic = "harvina-journal 1 ";
constexpr std::string_view kPageRecord = "page ";
// A journal is read whole; one far larger than any input is no journal.
constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 30;

// Anything but Utf8 is written as gb18030, and anything but Lf as crlf.
const char* EncodingName(ResultEncoding encoding) { return encoding == ResultEncoding::Utf8 ? "utf-8" : "gb18030"; }
const char* LineEndName(LineEnd lineEnd) { return lineEnd == LineEnd::Lf ? "lf" : "crlf"; }
const char* FormName(DomainForm form)
{
    switch (form) {
    case DomainForm::Host: return "host";
    case DomainForm::Registrable: return "registrable";
    case DomainForm::Ascii: return "ascii";
    case DomainForm::Unicode: return "unicode";
    }
    return "host";
}

std::string HeaderLine(const JournalHeader& header)
{
    char hash[24];
    // The hash is written as 16 lowercase hex digits, zero-padded: 0x1f becomes 000000000000001f.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, header.inputHash);
    return std::string(kMagic) + "input=" + hash + " encoding=" + EncodingName(header.encoding)
           + " eol=" + LineEndName(header.lineEnd) + " form=" + FormName(header.form) + "\n";
}

std::optional<JournalHeader> ParseHeader(const std::string& line)
{
    if (line.rfind(kMagic, 0) != 0)
        return std::nullopt;
    JournalHeader header;
    int fields = 0;
    std::istringstream words(line.substr(kMagic.size()));
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        if (name == "input") {
            char* end = nullptr;
            header.inputHash = std::strtoull(value.c_str(), &end, 16);
            // input counts only when it is exactly 16 hex digits that strtoull consumes in full.
            // encoding, eol and form count on presence alone: unknown values fall back to gb18030
            // and crlf, and an unknown form leaves the header's default.
            fields += value.size() == 16 && end && *end == '\0';
        } else if (name == "encoding") {
            header.encoding = value == "utf-8" ? ResultEncoding::Utf8 : ResultEncoding::Gb18030;
            ++fields;
        } else if (name == "eol") {
            header.lineEnd = value == "lf" ? LineEnd::Lf : LineEnd::CrLf;
            ++fields;
        } else if (name == "form") {
            for (const DomainForm form : {DomainForm::Host, DomainForm::Registrable, DomainForm::Ascii,
                                          DomainForm::Unicode})
                if (value == FormName(form))
                    header.form = form;
            ++fields;
        }
    }
    // All four fields are needed; words with other names are ignored.
    return fields == 4 ? std::optional(header) : std::nullopt;
}

} // namespace

std::string JournalPathFor(const std::string& resultPath) { return resultPath + ".journal"; }

// A 64-bit hash of the input bytes. Each byte is xored in and the hash is then multiplied by a
// fixed constant, wrapping modulo 2^64; empty input gives the starting value.
std::uint64_t InputFingerprint(const std::string& inputText)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : inputText) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::optional<JournalContents> ReadJournal(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    // An empty file, or a header with no line break after it, is not read as a journal.
    if (!std::getline(in, line) || in.eof())
        return std::nullopt;
    const std::optional<JournalHeader> header = ParseHeader(line);
    if (!header)
        return std::nullopt;
    JournalContents contents;
    contents.header = *header;
    // The running total counts each record line plus its line break; reading gives up with no
    // result once the total passes 1 GiB.
    std::size_t bytes = line.size();
    while (std::getline(in, line)) {
        bytes += line.size() + 1;
        if (bytes > kMaxJournalBytes)
            return std::nullopt;
        // A line without its line break was cut by a crash: not a record.
        if (in.eof())
            break;
        if (line.rfind(kPageRecord, 0) == 0) {
            // donePages counts per address, so an address recorded twice counts 2.
            ++contents.donePages[line.substr(kPageRecord.size())];
            ++contents.doneCount;
        }
    }
    return contents;
}

JobJournal::~JobJournal() { StopWriter(); }

bool JobJournal::Create(const std::string& path, const JournalHeader& header, const std::string& resultPath)
{
    std::lock_guard lock(mutex_);
    // O_TRUNC starts a fresh journal at this path, and O_APPEND sends every write to the end.
    fd_.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644));
    path_ = path;
    // The header is written and synced before the writer starts, so no page record can come before
    // it; any failure marks the journal failed.
    if (!fd_.valid() || !WriteRecordLocked(HeaderLine(header)) || !StartWriterLocked(resultPath)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool JobJournal::Append(const std::string& path, const std::string& resultPath)
{
    std::lock_guard lock(mutex_);
    // Opened read-write because pread reads its last bytes below.
    fd_.Reset(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    path_ = path;
    if (!fd_.valid()) {
        failed_ = true;
        return false;
    }
    // A record cut by the crash that ended the last run is no record: cut it
    // off, or the next one would complete it.
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) {
        failed_ = true;
        return false;
    }
    off_t whole = info.st_size;
    char byte = '\n';
    // Walks back one byte at a time to the last line break. A file ending "page a\npage b" is cut
    // to end at "page a\n", and a file with no line break at all is cut to nothing.
    while (whole > 0 && ::pread(fd_.get(), &byte, 1, whole - 1) == 1 && byte != '\n')
        --whole;
    if ((whole != info.st_size && ::ftruncate(fd_.get(), whole) != 0) || !StartWriterLocked(resultPath)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool JobJournal::StartWriterLocked(const std::string& resultPath)
{
    // Syncing any descriptor of the file puts its written lines on disk.
    resultFd_.Reset(::open(resultPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!resultFd_.valid())
        return false;
    // A writer already running from an earlier Create or Append is kept, and woken in case records
    // are waiting.
    if (!writer_.joinable())
        writer_ = std::thread([this] { WriteBatches(); });
    wake_.notify_one();
    return true;
}

void JobJournal::PageDone(const std::string& address)
{
    // The record is built before the lock is taken, to keep the lock short.
    std::string record = std::string(kPageRecord) + address + "\n";
    std::lock_guard lock(mutex_);
    // Without a journal to write there is no claim to make.
    if (failed_ && !fd_.valid())
        return;
    pending_.push_back(std::move(record));
    wake_.notify_one();
}

void JobJournal::WriteBatches()
{
    std::unique_lock lock(mutex_);
    while (true) {
        // Wakes for work or for stopping; after stopping, queued records are still written until
        // the queue is empty.
        wake_.wait(lock, [&] { return stopping_ || (fd_.valid() && !pending_.empty()); });
        if (!fd_.valid() || pending_.empty())
            break; // stopping, and nothing (more) can be written
        std::string batch;
        for (const std::string& record : pending_)
            batch += record;
        pending_.clear();
        // writing_ tells Drain that a batch has left the queue but is not yet on disk.
        writing_ = true;
        const int journal = fd_.get();
        const int result = resultFd_.get();
        // The lock is released during the syncs and the write, so PageDone can keep queuing.
        lock.unlock();
        // The records claim pages whose lines were written before they were
        // queued; this sync puts those lines on disk before any record is.
        // One write for the whole batch where the system allows: with O_APPEND it
        // goes in whole against other writers, and a crash cuts at most its last line.
        const bool ok = ::fdatasync(result) == 0 && WriteFully(journal, batch) && ::fdatasync(journal) == 0;
        lock.lock();
        writing_ = false;
        // A failed batch marks the journal failed, but the thread goes on writing later batches.
        if (!ok)
            failed_ = true;
        written_.notify_all();
    }
}

void JobJournal::Drain()
{
    std::unique_lock lock(mutex_);
    // Returns once nothing is being written and the queue is empty. It also returns when no
    // journal is open or no writer runs, since the queue could not empty then.
    written_.wait(lock, [&] { return !writing_ && (pending_.empty() || !fd_.valid() || !writer_.joinable()); });
}

void JobJournal::StopWriter()
{
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock, so the writer's wait cannot miss it between its check
        // and its sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable())
        writer_.join();
}

bool JobJournal::WriteRecordLocked(const std::string& record)
{
    if (!fd_.valid())
        return false;
    if (!WriteFully(fd_.get(), record) || ::fdatasync(fd_.get()) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

void JobJournal::Remove()
{
    // Stopping the writer first writes out any queued records; the file is then closed and
    // deleted.
    StopWriter();
    std::lock_guard lock(mutex_);
    fd_.Reset();
    if (!path_.empty())
        ::unlink(path_.c_str());
    pending_.clear();
}

bool JobJournal::Failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

} // namespace harvina
