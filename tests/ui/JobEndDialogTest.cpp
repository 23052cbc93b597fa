/*
 * Checks the end-of-job dialog and Qt's own texts. A JobEndNote carries a title, a message, a
 * result path and a list of failed pages. The dialog shows the first two and sends its open
 * buttons to the shell. It shows the failures button only when the note has failures, and that
 * button opens a FailedPagesDialog child with one table row per failure. The last test passes only
 * when Qt's standard buttons and its non-native file dialog are translated into Chinese.
 */
#include "ui/JobEndDialog.h"

#include "ui/FailedPagesDialog.h"
#include "tests/ui/GuiTestSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace harvina {
namespace {

TEST(JobEndDialog, OpensTheResultFileAndItsFolder)
{
    // The fake shell records each path the dialog asks it to open, and the test reads those lists
    // back after the clicks.
    FakeShellDialogs shell;
    JobEndNote note{QStringLiteral("信息："), QStringLiteral("提取完成，已提取 2 个域名！1 秒\n结果文件：/r/结果/a.txt"),
                    QStringLiteral("/r/结果/a.txt"), {}};
    JobEndDialog dialog(note);
    EXPECT_EQ(dialog.windowTitle(), "信息：");
    EXPECT_EQ(dialog.Message().text(), note.text);
    // The dialog is never shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the button would show together with the dialog.
    EXPECT_FALSE(dialog.FailuresButton().isVisibleTo(&dialog)) << "no failures, no list";
    dialog.OpenFileButton().click();
    dialog.OpenFolderButton().click();
    EXPECT_EQ(shell.openedFiles, QStringList{"/r/结果/a.txt"});
    // The folder button opens the parent directory of the result path, so /r/结果/a.txt gives /r/结果.
    EXPECT_EQ(shell.opened, QStringList{"/r/结果"});
    EXPECT_TRUE(dialog.OkButton().isDefault());
}

TEST(JobEndDialog, ListsTheFailedPages)
{
    JobEndNote note{QStringLiteral("信息："), QStringLiteral("提取完成"), QStringLiteral("/r/a.txt"),
                    {{QStringLiteral("http://a.cn/"), QStringLiteral("无法连接")},
                     {QStringLiteral("ftp://b.cn/"), QStringLiteral("不是 http(s) 网址")}}};
    JobEndDialog dialog(note);
    // Shown, so that isVisible below reflects the button's own state.
    dialog.show();
    ASSERT_TRUE(dialog.FailuresButton().isVisible());
    dialog.FailuresButton().click();
    // The failure list is created as a child of the end dialog, which is why findChild on the
    // dialog finds it.
    auto* list = dialog.findChild<FailedPagesDialog*>();
    ASSERT_NE(list, nullptr);
    QTableWidget& table = list->Table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(0, 0)->text(), "http://a.cn/");
    EXPECT_EQ(table.item(0, 1)->text(), "无法连接");
    EXPECT_EQ(table.item(1, 1)->text(), "不是 http(s) 网址");
    list->close();
}

// Qt's own buttons and dialogs speak the interface's language.
TEST(QtChineseTexts, StandardButtonsAndFileDialogAreChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "取消");
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith("是")) << box.button(QDialogButtonBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith("否"));
    EXPECT_TRUE(box.button(QDialogButtonBox::Open)->text().startsWith("打开"));

    QFileDialog files;
    // Without this option no Qt widgets would be built, so there would be no lookInLabel to
    // inspect.
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_FALSE(lookIn->text().contains("Look in")) << lookIn->text().toStdString();
}

} // namespace
} // namespace harvina
