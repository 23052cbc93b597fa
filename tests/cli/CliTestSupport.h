#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/ChildProcess.h"

namespace harvina::test {

inline const std::string kCli = HARVINA_CLI_PATH;

// Children inherit this process's environment: no proxy reaches them unless
// a test names one, and messages are English unless a test asks for Chinese.
inline void CleanCliEnvironment()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY", "LC_ALL", "LC_MESSAGES", "COLUMNS"})
        ::unsetenv(name);
    ::setenv("LANG", "C", 1);
}

// The files of a folder, none when it does not exist.
inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path().string());
    return files;
}

// The lines of a text, without their "\n".
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace harvina::test
