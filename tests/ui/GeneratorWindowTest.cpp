/*
 * Drives GeneratorWindow on the offscreen platform. Clicking the generate button opens a modal
 * keyword TextDialog and then a modal result TextDialog. The tests answer both through
 * DialogScript, because the click does not return until the dialogs close. They check the initial
 * form and how addresses are built for each engine and page count. They also check that the
 * keyword text is kept as the button's tag, that cancelling or closing the window yields no result
 * dialog, and that the boxes, page count and tag come back from a SettingsStore file.
 */
#include "ui/GeneratorWindow.h"

#include "ui/AccessKey.h"

#include "ui/QtPersistableWindow.h"
#include "ui/HintBox.h"
#include "ui/TextDialog.h"
#include "settings/SettingsStore.h"
#include "platform/Charset.h"
#include "tests/ui/GuiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace harvina {
namespace {

QCheckBox& Box(GeneratorWindow& window, const char* name)
{
    // Object names are UTF-8 literals, converted before the lookup.
    return *window.findChild<QCheckBox*>(QString::fromUtf8(name));
}

QLineEdit& Pages(GeneratorWindow& window)
{
    return *window.findChild<QLineEdit*>(QStringLiteral("编辑框页数"));
}

// Runs "按钮生成" with `keywords` typed into the keyword dialog; returns what
// the result dialog shows ("<none>" when it did not open).
QString Generate(GeneratorWindow& window, const QString& keywords)
{
    QString shown = QStringLiteral("<none>");
    DialogScript script({[&](TextDialog& d) {
                             d.Body().setPlainText(keywords);
                             d.findChild<QPushButton*>(QStringLiteral("按钮确定"))->click();
                         },
                         [&](TextDialog& d) {
                             shown = d.Body().toPlainText();
                             d.reject();
                         }});
    window.GenerateButton().click();
    return shown;
}

TEST(GeneratorWindow, FormAndFirstStart)
{
    // An empty persistence callback means nothing is restored, so these are the built-in defaults.
    GeneratorWindow window(nullptr, {});
    EXPECT_EQ(window.windowTitle(), "生成搜索引擎网址列表");
    EXPECT_EQ(window.size(), QSize(364, 121));
    EXPECT_TRUE(Box(window, "选择框百度").isChecked());
    EXPECT_TRUE(Box(window, "选择框搜狗").isChecked());
    EXPECT_TRUE(Box(window, "选择框360").isChecked());
    EXPECT_EQ(Pages(window).text(), "80");
    EXPECT_EQ(WithoutAccessKey(window.GenerateButton().text()), "输入关键词开始生成");
    EXPECT_EQ(window.GenerateButton().objectName(), "按钮生成");
}

TEST(GeneratorWindow, GeneratesFromTheKeywordDialogAndKeepsTheList)
{
    GeneratorWindow window(nullptr, {});
    window.show();
    Box(window, "选择框搜狗").setChecked(false);
    Box(window, "选择框360").setChecked(false);
    // With only Baidu checked and 2 pages, two addresses are expected. pn steps by 10 per page (0,
    // 10), and the keyword is percent-encoded from UTF-8.
    Pages(window).setText(QStringLiteral("2"));

    QString hint, caption, resultCaption, shown;
    DialogScript script({[&](TextDialog& d) {
                             hint = QString::fromStdString(Utf8Text(d.Hint().Hint()));
                             caption = d.windowTitle();
                             d.Body().setPlainText(QStringLiteral("手机"));
                             d.findChild<QPushButton*>(QStringLiteral("按钮确定"))->click();
                         },
                         [&](TextDialog& d) {
                             resultCaption = d.windowTitle();
                             EXPECT_TRUE(d.Body().isReadOnly());
                             shown = d.Body().toPlainText();
                             d.reject();
                         }});
    window.GenerateButton().click();
    EXPECT_EQ(hint, "输入关键词列表：");
    EXPECT_EQ(caption, "输入：");
    EXPECT_EQ(resultCaption, "生成结果：");
    EXPECT_EQ(shown, "https://www.baidu.com/baidu?word=%E6%89%8B%E6%9C%BA&tn=myie2&ch=3&pn=0\n"
                     "https://www.baidu.com/baidu?word=%E6%89%8B%E6%9C%BA&tn=myie2&ch=3&pn=10\n");
    // After a run, the keyword text is stored as the generate button's tag.
    EXPECT_EQ(ControlTag(window.GenerateButton()), "手机");

    Box(window, "选择框百度").setChecked(false);
    Box(window, "选择框360").setChecked(true);
    Pages(window).setText(QStringLiteral("1"));
    // Each keyword line yields an address for the 360 search engine, including the empty middle
    // line, which gives an empty q. One page gives pn=1.
    EXPECT_EQ(Generate(window, QStringLiteral("x\n\ny")),
              "https://www.so.com/s?q=x&pn=1\nhttps://www.so.com/s?q=&pn=1\nhttps://www.so.com/s?q=y&pn=1\n");
    // The tag keeps the typed text exactly, empty line included.
    EXPECT_EQ(ControlTag(window.GenerateButton()), "x\n\ny");
}

// The page count is labelled; the result keeps each address on one line and
// hands the list to the main window with one button.
TEST(GeneratorWindow, LabelledCountAndResultsHandedToTheList)
{
    QStringList handed;
    // The third argument receives the result text when the result dialog's action button is
    // clicked.
    GeneratorWindow window(nullptr, {}, [&](const QString& lines) { handed << lines; });
    window.show();
    auto* label = window.findChild<QLabel*>(QStringLiteral("标签页数"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), &Pages(window));
    EXPECT_TRUE(label->isVisible());
    Box(window, "选择框搜狗").setChecked(false);
    Box(window, "选择框360").setChecked(false);
    Pages(window).setText(QStringLiteral("1"));

    bool oneLinePerAddress = false;
    bool actionShown = false;
    DialogScript script({[&](TextDialog& d) {
                             d.Body().setPlainText(QStringLiteral("a very long keyword to make a long address"));
                             d.findChild<QPushButton*>(QStringLiteral("按钮确定"))->click();
                         },
                         [&](TextDialog& d) {
                             // The result dialog must not wrap lines, so each address stays on one
                             // line.
                             oneLinePerAddress = d.Body().lineWrapMode() == QPlainTextEdit::NoWrap;
                             actionShown = d.ActionButton().isVisible();
                             EXPECT_EQ(WithoutAccessKey(d.ActionButton().text()), "添加到网址列表");
                             d.ActionButton().click();
                         }});
    window.GenerateButton().click();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(oneLinePerAddress);
    EXPECT_TRUE(actionShown);
    // Spaces are encoded as %20, and the whole result arrives in one call as a single string.
    EXPECT_EQ(handed, QStringList{"https://www.baidu.com/baidu?word=a%20very%20long%20keyword%20to%20make%20a%20long%20"
                                  "address&tn=myie2&ch=3&pn=0\n"});
    EXPECT_EQ(TextDialog::Current(), nullptr) << "the button closes the dialog";
}

TEST(GeneratorWindow, CancellingTheKeywordDialogGeneratesNothing)
{
    GeneratorWindow window(nullptr, {});
    window.show();
    // A preset tag is offered as the keyword dialog's starting text.
    SetControlTag(window.GenerateButton(), QStringLiteral("old\nlist"));
    QString offered;
    DialogScript script({[&](TextDialog& d) {
        offered = d.Body().toPlainText();
        d.Body().setPlainText(QStringLiteral("new"));
        d.findChild<QPushButton*>(QStringLiteral("按钮取消"))->click();
    }});
    window.GenerateButton().click();
    EXPECT_EQ(offered, "old\nlist");
    // After Cancel only one dialog ran, and the tag is left unchanged.
    EXPECT_EQ(script.Ran(), 1) << "no result dialog";
    EXPECT_EQ(ControlTag(window.GenerateButton()), "old\nlist");
}

TEST(GeneratorWindow, ClosingTheWindowEndsALongGeneration)
{
    GeneratorWindow window(nullptr, {});
    window.show();
    // 10000 pages make generation long enough for the queued close to land while it runs.
    Pages(window).setText(QStringLiteral("10000"));
    DialogScript script({[&](TextDialog& d) {
        d.Body().setPlainText(QStringLiteral("x\ny"));
        // The zero-delay timer fires only once the event loop runs again, after OK has started the
        // generation.
        QTimer::singleShot(0, &window, [&] { window.close(); });
        d.findChild<QPushButton*>(QStringLiteral("按钮确定"))->click();
    }});
    window.GenerateButton().click();
    EXPECT_EQ(script.Ran(), 1) << "no result dialog once the window is gone";
    // The tag still holds the new keywords, even though no result was shown.
    EXPECT_EQ(ControlTag(window.GenerateButton()), "x\ny");
}

TEST(GeneratorWindow, ListEnginesAndPagesSurviveARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings file path is converted with LocalPath before it is handed to the store.
    const std::string path = LocalPath(dir.filePath("settings.ini").toStdString());
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(path, StorageMode::Disk));
        // The persistence callback forwards each save or restore to PersistQtWindow on this store,
        // under the window's section.
        GeneratorWindow window(nullptr, [&](QWidget& w, bool restore, const std::string& section) {
            PersistQtWindow(store, w, restore, section);
        });
        window.show();
        Box(window, "选择框搜狗").setChecked(false);
        Pages(window).setText(QStringLiteral("1"));
        EXPECT_EQ(Generate(window, QStringLiteral("x")),
                  "https://www.baidu.com/baidu?word=x&tn=myie2&ch=3&pn=0\nhttps://www.so.com/s?q=x&pn=1\n");
        window.close();
    }
    QFile file(dir.filePath("settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file is stored in the local encoding with CRLF line ends. The tag is saved under the
    // button's name plus ".标记", and an unchecked box is saved as "假".
    EXPECT_TRUE(text.startsWith(QByteArray::fromStdString(L("[生成搜索网址]\r\n"))));
    EXPECT_TRUE(text.contains(QByteArray::fromStdString(L("\r\n按钮生成.标记=x"))));
    EXPECT_TRUE(text.contains(QByteArray::fromStdString(L("\r\n选择框搜狗=假"))));

    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(path, StorageMode::Disk));
    GeneratorWindow window(nullptr, [&](QWidget& w, bool restore, const std::string& section) {
        PersistQtWindow(store, w, restore, section);
    });
    window.show();
    // The restored window shows the saved boxes and page count, and it offers the saved tag as
    // keyword text.
    EXPECT_TRUE(Box(window, "选择框百度").isChecked());
    EXPECT_FALSE(Box(window, "选择框搜狗").isChecked());
    EXPECT_TRUE(Box(window, "选择框360").isChecked());
    EXPECT_EQ(Pages(window).text(), "1");
    QString offered;
    DialogScript script({[&](TextDialog& d) {
        offered = d.Body().toPlainText();
        d.reject();
    }});
    window.GenerateButton().click();
    EXPECT_EQ(offered, "x");
}

} // namespace
} // namespace harvina
