/*
 * Tests ImportAddressFiles and PickOpenFiles against FakeShellDialogs, which returns preset file
 * paths and records the title, filter and starting folder of each pick. The last test also checks
 * where the process's current folder ends up after a pick.
 */
#include "ui/UrlListImport.h"

#include "platform/Charset.h"
#include "tests/ui/GuiTestSupport.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harvina {
namespace {

TEST(UrlListImport, AppendsChosenPathsLineByLine)
{
    struct Case {
        const char* name;
        QString before;
        QStringList picked;
        QString after;
    };
    // Picked paths are joined with \n after any existing text, duplicates and non-ASCII paths
    // included; an empty pick leaves the box untouched.
    const Case cases[] = {
        {"one file", "", {"/lists/a.txt"}, "/lists/a.txt"},
        {"two files", "", {"/lists/a.txt", "/lists/b.txt"}, "/lists/a.txt\n/lists/b.txt"},
        {"root folder", "", {"/a.txt"}, "/a.txt"},
        {"after existing text", "http://x.cn", {"/lists/a.txt"}, "http://x.cn\n/lists/a.txt"},
        {"same file again", "/lists/a.txt", {"/lists/a.txt"}, "/lists/a.txt\n/lists/a.txt"},
        {"chinese path", "", {"/列表/网址.txt"}, "/列表/网址.txt"},
        {"cancelled", "keep", {}, "keep"},
    };
    for (const Case& c : cases) {
        FakeShellDialogs shell;
        shell.filesToPick = c.picked;
        QPlainTextEdit box;
        box.setPlainText(c.before);
        ImportAddressFiles(box);
        EXPECT_EQ(box.toPlainText(), c.after) << c.name;
        EXPECT_EQ(shell.lastTitle, "导入") << c.name;
        EXPECT_EQ(shell.lastFilter, "*.* (*)") << c.name;
        // The caret is checked only when something was appended.
        if (!c.picked.isEmpty()) {
            EXPECT_EQ(box.textCursor().position(), box.toPlainText().size()) << c.name << ": caret at the end";
        }
    }
}

TEST(UrlListImport, ComesBackToTheFolderItStartedIn)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    FakeShellDialogs shell;
    shell.filesToPick = {"/lists/a.txt"};
    // wanderTo makes the fake change the process's current folder during the pick.
    shell.wanderTo = elsewhere.path();

    // Without a folder the pick starts in the current one, and the current folder is put back
    // afterwards; with a folder and true, the pick starts there and the folder it moved to is
    // kept.
    EXPECT_EQ(PickOpenFiles(nullptr, "t", "*.*"), "/lists/a.txt");
    EXPECT_EQ(shell.lastFolder, before) << "starts in the current folder";
    EXPECT_EQ(QDir::currentPath(), before);

    EXPECT_EQ(PickOpenFiles(nullptr, "t", "*.*", LocalPath(elsewhere.path().toStdString()), true), "/lists/a.txt");
    EXPECT_EQ(shell.lastFolder, elsewhere.path());
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath()) << "kept where the dialog left it";
    // Puts the current folder back for the tests that follow.
    QDir::setCurrent(before);
}

} // namespace
} // namespace harvina
