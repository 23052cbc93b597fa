#pragma once

#include <string>

namespace harvina {

// The settings file in the user's configuration folder: $XDG_CONFIG_HOME, else
// ~/.config, then "/Harvina/" + appName + ".ini". Local text.
[[nodiscard]] std::string UserSettingsPath(const std::string& appName);

// The file the build puts beside the programs it makes. Installed programs
// have none beside them.
inline constexpr const char* kBuildFolderMark = "HarvinaBuildFolder.txt";

// Where the settings live: appName + ".ini" beside the program while it runs
// from its build folder (`programDirectory` holds kBuildFolderMark and can be
// written), otherwise the user's file above: an installed program never
// writes beside itself, not even as root.
[[nodiscard]] std::string ChooseSettingsPath(const std::string& programDirectory, const std::string& appName);

// Binds the process-wide settings store: InitApplication in a build folder,
// else the user's file (its folder created first).
bool OpenApplicationSettings(const std::string& appName);

} // namespace harvina
