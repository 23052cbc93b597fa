/*
 * Chooses where the settings file lives and binds the global store to it. A program directory that
 * holds the build mark and can be written keeps the file beside the program; every other case uses
 * a per-user path under XDG_CONFIG_HOME, else HOME/.config, else /tmp. In the build-folder case
 * InitApplication does the binding, so AppName and SettingsPath get set as well.
 */
#include "settings/SettingsLocation.h"

#include "settings/InitApplication.h"
#include "platform/ProgramDirectory.h"
#include "platform/Charset.h"
#include "settings/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace harvina {

std::string UserSettingsPath(const std::string& appName)
{
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return LocalPath(base) + "/Harvina/" + appName + ".ini";
}

std::string ChooseSettingsPath(const std::string& programDirectory, const std::string& appName)
{
    if (!programDirectory.empty()) {
        const std::string folder = NativePath(programDirectory);
        const std::string mark = folder + "/" + kBuildFolderMark;
        if (::access(mark.c_str(), F_OK) == 0 && ::access(folder.c_str(), W_OK) == 0)
            return programDirectory + "/" + appName + ".ini";
    }
    return UserSettingsPath(appName);
}

bool OpenApplicationSettings(const std::string& appName)
{
    const std::string directory = ProgramDirectory();
    const std::string path = ChooseSettingsPath(directory, appName);
    // Equality with the beside-program path shows which branch ChooseSettingsPath took.
    if (path == directory + "/" + appName + ".ini")
        return InitApplication(appName);
    std::error_code error;
    // The error code is not checked here.
    std::filesystem::create_directories(std::filesystem::path(NativePath(path)).parent_path(), error);
    return GlobalSettingsStore().OpenFile(path, StorageMode::Disk);
}

} // namespace harvina
