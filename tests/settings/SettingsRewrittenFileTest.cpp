// The settings file changed by another program while a store holds it: reading it
// back, and saving onto it.
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace harvina::test {
namespace {

// How another program rewrites the file: a plain write into it, or a new file
// renamed over it, as editors save.
enum class Rewrite { InPlace, NewFile };

void RewriteBehindTheStore(const std::string& path, const std::string& bytes, Rewrite how)
{
    if (how == Rewrite::InPlace) {
        WriteFile(path, bytes);
        return;
    }
    WriteFile(path + ".new", bytes);
    std::filesystem::rename(path + ".new", path);
}

TEST(SettingsRewrittenFile, ReloadThenTheNextChangeIsExact)
{
    struct Case {
        const char* name;
        std::string rewritten;
        Rewrite how;
        std::string expected; // after writing f=2 into section A
    };
    const Case cases[] = {
        {"a blank first line, the key gone", "\r\n[A]", Rewrite::InPlace, "\r\n[A]\r\nf=2"},
        {"longer, the section further down", Lines({"[B]", "b=1", "[A]", "a=9"}), Rewrite::InPlace,
         Lines({"[B]", "b=1", "[A]", "f=2", "a=9"})},
        {"emptied", "", Rewrite::InPlace, Lines({"[A]", "f=2"})},
        {"a new file in its place", Lines({"[A]", "a=5", "[C]"}), Rewrite::NewFile,
         Lines({"[A]", "f=2", "a=5", "[C]"})},
        {"the same bytes in a new file", Lines({"[A]", "a=1"}), Rewrite::NewFile, Lines({"[A]", "f=2", "a=1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("x.ini");
        WriteFile(path, Lines({"[A]", "a=1"}));
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(path, StorageMode::Disk));
        RewriteBehindTheStore(path, c.rewritten, c.how);

        ASSERT_TRUE(store.Reload());
        EXPECT_EQ(store.GetText(), c.rewritten);
        EXPECT_EQ(ReadFile(path), c.rewritten);
        {
            SettingsStore other;
            EXPECT_FALSE(other.OpenFile(path, StorageMode::Disk)) << "the store holds the file the path names";
        }
        EXPECT_EQ(store.WriteEntry("A", "f", "2"), SettingsResult::Done);
        EXPECT_EQ(store.GetText(), c.expected);
        EXPECT_EQ(ReadFile(path), c.expected);
    }
}

// In memory mode the lists read the in-memory copy, which must follow the text.
TEST(SettingsRewrittenFile, ReloadInMemoryModeRefreshesTheCopy)
{
    TempFolder folder;
    const std::string path = folder.File("x.ini");
    WriteFile(path, Lines({"[A]", "a=1"}));
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(path, StorageMode::Memory));
    RewriteBehindTheStore(path, Lines({"[B]", "b=1", "[A]"}), Rewrite::InPlace);

    ASSERT_TRUE(store.Reload());
    std::vector<std::string> names;
    EXPECT_EQ(store.ListSections(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(store.WriteEntry("A", "f", "2"), SettingsResult::Done);
    EXPECT_EQ(store.ListKeys(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "f"}));
    EXPECT_EQ(ReadFile(path), Lines({"[B]", "b=1", "[A]"})) << "memory mode leaves the disk alone";
    EXPECT_TRUE(store.SaveTo());
    EXPECT_EQ(ReadFile(path), Lines({"[B]", "b=1", "[A]", "f=2"}));
}

// A reload that cannot complete changes nothing, and the store stays usable.
TEST(SettingsRewrittenFile, AFailedReloadChangesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("x.ini");
    const std::string held = Lines({"[A]", "a=1"});
    WriteFile(path, held);
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(path, StorageMode::Disk));

    // The backing file cannot take the new content: the other program's file stays.
    const std::string large = Lines({"[A]", "a=" + std::string(200, 'x')});
    RewriteBehindTheStore(path, large, Rewrite::InPlace);
    {
        FileSizeLimit limit(held.size() + 16);
        EXPECT_FALSE(store.Reload());
        EXPECT_EQ(store.GetText(), held);
        EXPECT_EQ(ReadFile(path), large);
    }
    ASSERT_TRUE(store.Reload());
    EXPECT_EQ(store.GetText(), large);

    // The file is gone: nothing to read, and the next change puts it back whole.
    std::filesystem::remove(path);
    EXPECT_FALSE(store.Reload());
    EXPECT_EQ(store.GetText(), large);
    EXPECT_EQ(store.WriteEntry("A", "a", "2"), SettingsResult::Done);
    EXPECT_EQ(ReadFile(path), Lines({"[A]", "a=2"}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.ini"}) << "no temporary is left behind";
}

// Saving onto its own file goes through the held file, also when another program
// has put a new file under its name.
TEST(SettingsRewrittenFile, SaveToOwnFileKeepsItHeld)
{
    for (Rewrite how : {Rewrite::InPlace, Rewrite::NewFile}) {
        SCOPED_TRACE(how == Rewrite::InPlace ? "in place" : "new file");
        TempFolder folder;
        const std::string path = folder.File("x.ini");
        WriteFile(path, Lines({"[A]", "a=1"}));
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(path, StorageMode::Disk));
        RewriteBehindTheStore(path, Lines({"[Z]", "z=1"}), how);

        ASSERT_TRUE(store.SaveTo());
        EXPECT_EQ(ReadFile(path), Lines({"[A]", "a=1"}));
        {
            SettingsStore other;
            EXPECT_FALSE(other.OpenFile(path, StorageMode::Disk)) << "the store holds the file the path names";
        }
        EXPECT_EQ(store.WriteEntry("A", "f", "2"), SettingsResult::Done);
        EXPECT_EQ(ReadFile(path), Lines({"[A]", "f=2", "a=1"}));
    }
}

} // namespace
} // namespace harvina::test
