/*
 * Holds the settings as CR LF separated text with [section] header lines and key=value lines,
 * mirrored in a BackingFile. Every change goes through Splice, which changes the backing file
 * first and the text only once the file accepts. Writes, deletes and renames run at once or
 * through a queue; Enqueue, RunPending and busy_ make a call that arrives from an event pumped
 * during a search wait for the running operation instead of running inside it. Searches use
 * 1-based positions, with -1 for none.
 */
#include "settings/SettingsStore.h"

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/BackingFile.h"
#include "settings/SettingsBytes.h"
#include "settings/SettingsLimits.h"

namespace harvina {
namespace {

// A name or value that would break the line structure cannot be stored faithfully.
bool BreaksLines(const std::string& text) { return HasLineBreak(text); }

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { Close(); }

SettingsStore::SettingsStore(const SettingsStore& other) = default;

SettingsStore& SettingsStore::operator=(const SettingsStore& other) = default;

void SettingsStore::Close()
{
    file_.reset();
    text_.clear();
}

bool SettingsStore::Load(const std::string& path, bool inMemory)
{
    // Clears the previous file and text first, so a failed open leaves nothing of it bound.
    Close();
    loadedPath_ = path;
    if (inMemory) {
        // When ReadWholeFile gives nothing, the text starts empty, and the memory copy always
        // starts equal to the text.
        text_ = ReadWholeFile(path, kMaxSettingsBytes).value_or(std::string());
        file_ = MakeMemoryFile(text_);
        return true;
    }
    if (auto locked = LockedFile::Open(path, kMaxSettingsBytes)) {
        text_ = locked->Content();
        file_ = MakeDiskFile(std::move(*locked));
        return true;
    }
    // Without the lock the text is still read for lookups, but file_ stays empty and Splice then
    // changes the text alone.
    text_ = ReadWholeFile(path, kMaxSettingsBytes).value_or(std::string());
    return false;
}

SettingsResult SettingsStore::RunPending()
{
    if (pending_.empty())
        return SettingsResult::NothingPending;
    // Re-entered from an event while an operation is under way: the running call
    // carries out the rest of the queue in order.
    if (busy_)
        return SettingsResult::Queued;
    // The result is the first operation's; results of operations that joined the queue meanwhile
    // are dropped.
    SettingsResult result = SettingsResult::NothingPending;
    bool first = true;
    while (!pending_.empty()) {
        // A reference into the vector could dangle once a push_back reallocates it.
        PendingOperation operation = pending_.front(); // the queue may grow meanwhile
        busy_ = true;
        SettingsResult r = Perform(operation);
        pending_.erase(pending_.begin());
        busy_ = false;
        if (first)
            result = r;
        first = false;
    }
    return result;
}

SettingsResult SettingsStore::Enqueue(PendingKind kind, std::vector<std::string> arguments)
{
    // The queue is bounded by kMaxPendingOperations.
    if (pending_.size() >= kMaxPendingOperations)
        return SettingsResult::Failed;
    pending_.push_back(PendingOperation{kind, std::move(arguments)});
    if (busy_)
        return SettingsResult::Queued;
    return RunPending();
}

SettingsResult SettingsStore::Perform(const PendingOperation& operation)
{
    const auto& a = operation.arguments;
    switch (operation.kind) {
    case PendingKind::WriteEntry:
        return WriteEntryNow(a.at(0), a.at(1), a.at(2));
    case PendingKind::DeleteEntry:
        return DeleteEntryNow(a.at(0), a.at(1));
    case PendingKind::RenameSection:
        return RenameSectionNow(a.at(0), a.at(1));
    case PendingKind::RenameKey:
        return RenameKeyNow(a.at(0), a.at(1), a.at(2));
    }
    return SettingsResult::Failed;
}

void SettingsStore::PumpEvents()
{
    if (host_)
        host_->ProcessPendingEvents();
}

// Returns the header's '[' as p and its ']' as e. A match that does not start a line (such as
// "[s]" inside a value) is skipped and the search resumes one byte later.
SettingsStore::SectionMatch SettingsStore::FindSection(const std::string& section, bool pump, int from)
{
    const std::string header = "[" + section + "]";
    int s = from;
    for (;;) {
        if (pump)
            PumpEvents();
        int p = FindBytes(text_, header, s);
        if (p == -1)
            return {};
        if (StartsLine(text_, p))
            return {true, p, p + static_cast<int>(header.size()) - 1};
        s = p + 1;
    }
}

// Returns the '[' of the first line after a CR LF before `to` that runs unbroken from '[' to
// "]\r\n" with its ']' at or before `to`; -1 when there is none.
int SettingsStore::FindHeaderBetween(int from, int to) const
{
    int a = from;
    for (;;) {
        int f = FindBytes(text_, "\r\n[", a);
        if (f == -1 || f >= to)
            return -1;
        a = f + 2;
        int c = FindBytes(text_, "]\r\n", a);
        if (c == -1)
            continue;
        if (c > to)
            return -1;
        int q = FindBytes(text_, kLineBreak, a);
        if (q == -1 || q + 1 > c)
            return a;
    }
}

// Looks for the first "\r\nkey=" after the header; when another header lies before it, the key
// belongs to a later section. For "[s]\r\nab=1": e 3, m 4, k 6, v 9, n 9; an empty value gives n =
// v - 1.
SettingsStore::KeyMatch SettingsStore::FindKey(const SectionMatch& section, const std::string& key) const
{
    int m = FindBytes(text_, "\r\n" + key + "=", section.e);
    if (m == -1)
        return {};
    int k = m + 2;
    if (FindHeaderBetween(section.e + 1, k - 1) != -1)
        return {};
    int v = k + static_cast<int>(key.size()) + 1;
    int t = FindBytes(text_, kLineBreak, v);
    int n = t == -1 ? static_cast<int>(text_.size()) : t - 1;
    return {true, k, v, n};
}

bool SettingsStore::Splice(int position, int count, const std::string& bytes)
{
    size_t offset = static_cast<size_t>(position - 1);
    size_t removed = static_cast<size_t>(count);
    // The size limit is checked before either copy changes.
    if (text_.size() - removed + bytes.size() > kMaxSettingsBytes)
        return false;
    // The file first: when it refuses, the text still equals it.
    if (file_ && !file_->Splice(offset, removed, bytes))
        return false;
    text_.replace(offset, removed, bytes);
    return true;
}

SettingsResult SettingsStore::WriteEntry(const std::string& section, const std::string& key,
                                         const std::string& value, bool immediate)
{
    if (immediate)
        return WriteEntryNow(section, key, value);
    return Enqueue(PendingKind::WriteEntry, {section, key, value});
}

SettingsResult SettingsStore::WriteEntryNow(const std::string& section, const std::string& key,
                                            const std::string& value)
{
    if (BreaksLines(section) || BreaksLines(key) || BreaksLines(value) || key.find('=') != std::string::npos)
        return SettingsResult::Failed;
    // Each pass searches again, because FindSection pumps events that may change the text. A
    // missing key gets "\r\nkey=" after the header and the next pass writes the value into it; a
    // missing section gets a header appended at the end.
    int appended = 0;
    int s = 1;
    for (;;) {
        SectionMatch found = FindSection(section, true, s);
        if (found.found) {
            KeyMatch entry = FindKey(found, key);
            if (entry.found) {
                int length = entry.n - entry.v + 1;
                if (length < 0)
                    length = 0;
                if (text_.compare(static_cast<size_t>(entry.v - 1), static_cast<size_t>(length), value) == 0)
                    return SettingsResult::Done; // same bytes: spare the disk a rewrite
                return Splice(entry.v, length, value) ? SettingsResult::Done : SettingsResult::Failed;
            }
            std::string line = "\r\n" + key + "=";
            // A header not followed by CR LF (a file with other line ends) would let the
            // new value swallow the rest of the text; end the new line there instead.
            size_t after = static_cast<size_t>(found.e);
            // found.e as a 0-based offset is the byte just after ']'; at the end of the text no
            // extra break is needed.
            if (after < text_.size() && text_.compare(after, kLineBreak.size(), kLineBreak) != 0)
                line += kLineBreak;
            if (!Splice(found.e + 1, 0, line))
                return SettingsResult::Failed;
            continue;
        }
        int length = static_cast<int>(text_.size());
        std::string header = (length > 0 ? "\r\n[" : "[") + section + "]";
        if (!Splice(length + 1, 0, header))
            return SettingsResult::Failed;
        // Resumes at the old last byte, so only the header just appended or a later one is found:
        // "a=1" plus "\r\n[s]" puts '[' at 6, and the search starts at 3.
        s = length;
        if (++appended >= kMaxHeaderAppends) {
            ReportRunawaySection(section);
            return SettingsResult::Failed;
        }
    }
}

void SettingsStore::ReportRunawaySection(const std::string& section)
{
    if (host_)
        host_->ReportProblem({SettingsProblem::RunawaySection, section, text_});
}

std::string SettingsStore::ReadEntry(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, bool emptyGivesDefault)
{
    SectionMatch found = FindSection(section, true);
    if (!found.found)
        return defaultValue;
    KeyMatch entry = FindKey(found, key);
    if (!entry.found)
        return defaultValue;
    // An empty value (n = v - 1) comes back as an empty string.
    std::string value = BytesBetween(text_, entry.v, entry.n);
    if (value.empty() && emptyGivesDefault)
        return defaultValue;
    return value;
}

bool SettingsStore::OpenFile(const std::string& path, StorageMode mode)
{
    path_ = path;
    mode_ = mode;
    // Registry mode only records path_ and mode_; nothing is loaded.
    if (mode == StorageMode::Registry)
        return true;
    return Load(path, mode == StorageMode::Memory);
}

std::string SettingsStore::SetSection(const std::string& name)
{
    static const std::string kRoot = LocalText("Vortan软件\\");
    // The application part is the file name of path_ without its last extension: "/opt/demo.ini"
    // gives "demo".
    size_t slash = path_.rfind('/');
    std::string file = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string application = dot == std::string::npos ? file : file.substr(0, dot);
    section_ = name;
    registryPrefix_ = kRoot + application + "\\" + name + "\\";
    return registryPrefix_;
}

} // namespace harvina
