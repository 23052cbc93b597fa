// Typed values on the current section, side files and the per-user value store.
#include "settings/SettingsStore.h"

#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/Charset.h"
#include "settings/DateTimeText.h"
#include "platform/LocalString.h"
#include "settings/SettingsBytes.h"
#include "settings/SettingsLimits.h"

namespace harvina {
namespace {

// Turns each kLineBreak into LineBreakEscape() so a multi-line text fits on one "key=value" line;
// WriteEntry refuses values that hold CR LF. RestoreLineBreaks below reverses it on read.
std::string EscapeLineBreaks(const std::string& value) { return ReplaceAll(value, kLineBreak, LineBreakEscape()); }

std::string RestoreLineBreaks(const std::string& value)
{
    return ReplaceAll(value, LineBreakEscape(), kLineBreak);
}

// One folder or file name of the per-user store: nothing in it may leave its folder.
std::string PathComponent(const std::string& name)
{
    // Escapes in a single pass, '%' included, so an escaped name cannot be mistaken for a plain
    // one: "a/b" gives "a%2Fb", while a literal "a%2Fb" gives "a%252Fb".
    std::string out;
    for (char c : name) {
        if (c == '%')
            out += "%25";
        else if (c == '/')
            out += "%2F";
        else if (c == '\0')
            out += "%00";
        else
            out += c;
    }
    // The empty name, "." and ".." would name the folder itself or its parent, so they get a
    // leading "%": "" gives "%" and ".." gives "%..". A real "%" has already become "%25", so the
    // results stay distinct.
    if (out.empty() || out == "." || out == "..")
        out = "%" + out;
    return out;
}

// The last path component without its final extension: "/opt/app/tool.ini" gives "tool", "a.b.ini"
// gives "a.b", and a name without a dot is kept whole.
std::string ApplicationName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

} // namespace

std::string SettingsStore::SideFilePath(const std::string& key) const
{
    // Section and key go unescaped into one file name, so a '/' or NUL in either gives an empty
    // path. ReadBinary then returns its default and WriteBinary returns false.
    if (section_.find('/') != std::string::npos || key.find('/') != std::string::npos ||
        section_.find('\0') != std::string::npos || key.find('\0') != std::string::npos)
        return {};
    // For path_ "/home/u/app.ini", section "Main" and key "logo", the side file is
    // "/home/u/inibin/Main-logo.ibn".
    size_t slash = path_.rfind('/');
    // A bare file name lives in the working folder, and so do its side files.
    std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash);
    return folder + "/inibin/" + section_ + "-" + key + ".ibn";
}

std::string SettingsStore::RegistryValuePath(const std::string& key) const
{
    static const std::string kRoot = LocalText("Vortan软件");
    // With no per-user folder there is no value store, and the empty result makes ReadStored
    // return its default and WriteStored return false.
    std::string base = UserConfigFolder();
    if (base.empty())
        return {};
    // Root, application, section and key each become one folder or file level. PathComponent keeps
    // every level inside its parent.
    return base + "/" + kRoot + "/" + PathComponent(ApplicationName(path_)) + "/" + PathComponent(section_) + "/" +
           PathComponent(key);
}

std::string SettingsStore::ReadStored(const std::string& key, const std::string& defaultText)
{
    // Outside Registry mode the value is an entry of the current section. emptyGivesDefault is
    // false, so a stored empty value comes back empty rather than as the default.
    if (mode_ != StorageMode::Registry)
        return ReadEntry(section_, key, defaultText, false);
    std::string path = RegistryValuePath(key);
    if (path.empty())
        return defaultText;
    return ReadWholeFile(path, kMaxSettingsBytes).value_or(defaultText);
}

bool SettingsStore::WriteStored(const std::string& key, const std::string& text)
{
    // Only Done counts as success. A write Queued behind a running operation returns false here.
    if (mode_ != StorageMode::Registry)
        return WriteEntry(section_, key, text, false) == SettingsResult::Done;
    std::string path = RegistryValuePath(key);
    // Values longer than kMaxSettingsBytes are refused, because ReadStored reads with that same
    // limit.
    if (path.empty() || text.size() > kMaxSettingsBytes)
        return false;
    // The whole folder chain down to the section folder may be missing. A failure here is not
    // checked; it shows up as WriteWholeFile's failure.
    CreateFolders(path.substr(0, path.rfind('/')));
    return WriteWholeFile(path, text);
}

std::string SettingsStore::ReadBinary(const std::string& key, const std::string& defaultValue)
{
    std::string path = SideFilePath(key);
    if (path.empty())
        return defaultValue;
    auto bytes = ReadWholeFile(path, kMaxSettingsBytes);
    // An empty side file counts as absent and gives the default.
    if (!bytes || bytes->empty())
        return defaultValue;
    return std::move(*bytes);
}

bool SettingsStore::WriteBinary(const std::string& key, const std::string& value)
{
    std::string path = SideFilePath(key);
    if (path.empty() || value.size() > kMaxSettingsBytes)
        return false;
    // Only the inibin folder is created, and only one level, so the settings file's own folder
    // must already exist.
    CreateFolder(path.substr(0, path.rfind('/')));
    return WriteWholeFile(path, value);
}

bool SettingsStore::WriteText(const std::string& key, const std::string& value)
{
    return WriteStored(key, EscapeLineBreaks(value));
}

std::string SettingsStore::ReadText(const std::string& key, const std::string& defaultValue)
{
    // The default is escaped first so the restore step gives it back unchanged, even when it
    // contains CR LF.
    return RestoreLineBreaks(ReadStored(key, EscapeLineBreaks(defaultValue)));
}

bool SettingsStore::WriteNumber(const std::string& key, double value) { return WriteStored(key, FormatNumber(value)); }

double SettingsStore::ReadNumber(const std::string& key, double defaultValue)
{
    // The default goes through FormatNumber and is read back like stored text, so a missing key
    // returns the default after that round trip.
    return ParseLeadingNumber(ReadStored(key, FormatNumber(defaultValue)));
}

bool SettingsStore::WriteBool(const std::string& key, bool value)
{
    return WriteStored(key, value ? TrueText() : FalseText());
}

bool SettingsStore::ReadBool(const std::string& key, bool defaultValue)
{
    // Only text exactly equal to TrueText reads as true. A stored "yes" or an empty value gives
    // false here, but true from ReadBoolNotFalse.
    return ReadStored(key, defaultValue ? TrueText() : FalseText()) == TrueText();
}

bool SettingsStore::ReadBoolNotFalse(const std::string& key, bool defaultValue)
{
    return ReadStored(key, defaultValue ? TrueText() : FalseText()) != FalseText();
}

bool SettingsStore::WriteTime(const std::string& key, const SettingsDateTime& value)
{
    return WriteStored(key, FormatDateTime(value));
}

SettingsDateTime SettingsStore::ReadTime(const std::string& key, const SettingsDateTime& defaultValue)
{
    // Stored text that ParseDateTime cannot read gives defaultValue.
    return ParseDateTime(ReadStored(key, FormatDateTime(defaultValue))).value_or(defaultValue);
}

} // namespace harvina
