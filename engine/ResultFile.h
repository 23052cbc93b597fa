#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/DomainSink.h"

namespace harvina {

// How the result file's lines are written. The defaults are the desktop
// program's, so that files stay interchangeable.
enum class ResultEncoding { Gb18030, Utf8 };
enum class LineEnd { CrLf, Lf };

// The job's result file: one accepted domain a line, each line written through
// at once so other programs see it while the job runs. A file is never
// truncated and never shared by two jobs: a new one is created exclusively,
// and a write that fails (disk full) is undone to the last whole line.
class ResultFile final : public DomainSink {
public:
    // Dated names tried before giving up: "name.txt", "name (2).txt", ...
    static constexpr int kMaxNameAttempts = 10000;

    ResultFile() = default;
    ~ResultFile() override;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Creates "<folder>/<stem>.txt", or the first free "<stem> (N).txt" when
    // that name is taken (also by another process at the same moment).
    // Texts are local. False (and errno kept in Error()) when none can be made.
    bool CreateDated(const std::string& folder, const std::string& stem);
    // Creates `path`, which must not exist; with `append`, opens it for
    // appending whether it exists or not.
    bool Open(const std::string& path, bool append);
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    // The file last created or opened (local text).
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] int Error() const { return error_; }

    // Set before the first line: the encoding and line end of every line.
    void SetLineForm(ResultEncoding encoding, LineEnd lineEnd);

    // Appends the bytes; false when not open or not all could be written.
    bool Append(std::string_view bytes);
    // The domain (local text) in the file's encoding, and its line end.
    bool Store(const AcceptedDomain& domain) override;
    void Close();

private:
    bool OpenNative(const std::string& path, int flags);

    int fd_ = -1;
    int error_ = 0;
    std::int64_t size_ = 0;
    std::string path_;
    ResultEncoding encoding_ = ResultEncoding::Gb18030;
    LineEnd lineEnd_ = LineEnd::CrLf;
};

} // namespace harvina
