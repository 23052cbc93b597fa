#pragma once

#include "settings/SettingsHost.h"
#include "settings/SettingsResult.h"

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace harvina {

// Failure messages name the result rather than show its bytes.
void PrintTo(SettingsResult result, std::ostream* out);

} // namespace harvina

namespace harvina::test {

// A fresh folder, removed with everything in it. RAM-backed when /dev/shm exists,
// since every settings change is flushed to the disk.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    [[nodiscard]] std::vector<std::string> Names() const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& nativePath);
void WriteFile(const std::string& nativePath, std::string_view bytes);
bool Exists(const std::string& nativePath);

// Caps the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Local text from UTF-8, and lines joined by CR LF.
std::string L(std::string_view utf8);
std::string Lines(std::initializer_list<std::string_view> utf8Lines);

// The enumerator's name; -1 reads "Failed", the name it has outside RunPending.
std::string ResultName(SettingsResult result);

// A host that records reported problems and runs a hook when the store pumps events.
class RecordingHost : public SettingsHost {
public:
    void ProcessPendingEvents() override;
    void ReportProblem(const SettingsProblemReport& report) override { problems.push_back(report); }

    std::function<void()> onEvents;
    int pumps = 0;
    std::vector<SettingsProblemReport> problems;
};

} // namespace harvina::test
