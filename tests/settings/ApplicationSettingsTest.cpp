/*
 * Checks where the settings file goes. UserSettingsPath uses an absolute XDG_CONFIG_HOME, or
 * otherwise HOME/.config, under a Harvina folder. ChooseSettingsPath uses the given folder only
 * when it holds kBuildFolderMark and falls back to the user path otherwise. InitApplication binds
 * the file beside the running test binary. ScopedEnv sets or clears a variable and restores its
 * earlier state at scope end, so each test leaves the environment as it found it.
 */
#include "settings/SettingsLocation.h"

#include "platform/Charset.h"
#include "platform/ProgramDirectory.h"
#include "settings/InitApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace harvina {
namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied, because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value means the variable is unset for the scope.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept; the name must outlive the guard, as the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsLocation, UserFileFollowsTheXdgRules)
{
    const std::string name = LocalText("Vortan·Harvina");
    // A fixed HOME makes the fallback path predictable: /home/u/.config/Harvina/NAME.ini.
    ScopedEnv home("HOME", "/home/u");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(UserSettingsPath(name), "/cfg/Harvina/" + name + ".ini");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(UserSettingsPath(name), "/home/u/.config/Harvina/" + name + ".ini");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/dir");
        EXPECT_EQ(UserSettingsPath(name), "/home/u/.config/Harvina/" + name + ".ini") << "relative paths are ignored";
    }
}

// Beside the program only in a build folder; a writable folder of an installed
// program (as root, /usr/bin) is not one.
TEST(SettingsLocation, ProgramFolderOnlyInABuildFolder)
{
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "harvina-location-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string local = LocalPath(folder.string());
    EXPECT_EQ(ChooseSettingsPath(local, "app"), "/cfg/Harvina/app.ini") << "writable, but no build folder";
    // Writing the mark file turns the writable temporary folder into a build folder.
    std::ofstream(folder / kBuildFolderMark) << "built here\n";
    EXPECT_EQ(ChooseSettingsPath(local, "app"), local + "/app.ini");
    EXPECT_EQ(ChooseSettingsPath("/no/such/folder", "app"), "/cfg/Harvina/app.ini");
    // An empty folder falls back to the user path, the same as a folder that does not exist.
    EXPECT_EQ(ChooseSettingsPath("", "app"), "/cfg/Harvina/app.ini");
    std::filesystem::remove_all(folder);
}

TEST(InitApplication, BindsTheSettingsFileBesideTheProgram)
{
    const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(ProgramDirectory(), LocalPath(folder));

    const std::string name = LocalText("Vortan·Harvina");
    const std::string file = folder + "/Vortan·Harvina.ini";
    // Removing any leftover file first lets the exists check below prove that InitApplication
    // created it.
    std::filesystem::remove(file);
    EXPECT_TRUE(InitApplication(name));
    EXPECT_EQ(AppName(), name);
    EXPECT_EQ(SettingsPath(), LocalPath(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

} // namespace
} // namespace harvina
