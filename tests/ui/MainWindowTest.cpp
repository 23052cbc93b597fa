/*
 * Tests MainWindow on its own. It checks the first-run defaults and exact control positions, the
 * enable rules and the check states mirrored for workers, and the paste, import, folder and
 * generator buttons. It also covers keyboard use, the layout at several sizes and fonts, and
 * saving every control and reading it back. The fixture keeps one settings file in a temporary
 * folder, and Reopen builds a new SettingsStore over it, as the next start of the program would,
 * with a QtSettingsHost attached. The last test checks how QtSettingsHost puts a runaway-section
 * problem into two message boxes.
 */
#include "ui/MainWindow.h"

#include "ui/AccessKey.h"

#include "ui/QtSettingsHost.h"
#include "platform/Charset.h"
#include "settings/SettingsStore.h"
#include "tests/ui/GuiTestSupport.h"

#include "ui/FormLayout.h"
#include "ui/TextDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sched.h>

#include <memory>

namespace harvina {
namespace {

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The file name has a non-ASCII character, so paths like this are exercised on every open.
        settingsFile_ = dir_.filePath(QStringLiteral("Vortan·Harvina.ini"));
        Reopen();
    }

    // A fresh store over the same file, as at the next start of the program.
    void Reopen()
    {
        // Assigning a new store destroys the previous one before the new file is opened.
        store_ = std::make_unique<SettingsStore>();
        // As in the program: the store pumps the window's events while it walks.
        store_->SetHost(&settingsHost_);
        // ASSERT is allowed here because Reopen returns void; SetUp calls it, so a failure stops
        // the test there.
        ASSERT_TRUE(store_->OpenFile(LocalPath(settingsFile_.toStdString()), StorageMode::Disk));
    }

    [[nodiscard]] QByteArray SettingsBytes() const
    {
        QFile file(settingsFile_);
        // A missing or unreadable file gives empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString settingsFile_;
    QtSettingsHost settingsHost_;
    std::unique_ptr<SettingsStore> store_;
    FakeMessageBoxes boxes_;
    FakeShellDialogs shell_;
};

// The lines of one section: from its header to the next header.
QByteArray SectionOf(const QByteArray& bytes, const char* name)
{
    // For a name like 主界面 the header is "[主界面]".
    const QByteArray header = QByteArray::fromStdString(L("[") + L(name) + "]");
    const qsizetype start = bytes.indexOf(header);
    if (start < 0)
        return {};
    // The next section begins at the first line break followed by '[' after this header; if there
    // is none, the section runs to the end.
    const qsizetype next = bytes.indexOf("\r\n[", start);
    // The added CRLF lets a search for "\r\nkey=value\r\n" also match the last line of a section:
    // "[a]\r\nk=1\r\n[b]" gives "[a]\r\nk=1\r\n".
    return bytes.mid(start, next < 0 ? -1 : next - start) + "\r\n";
}

// Sends a right-button press without a release at (4, 4), straight to the widget.
void RightPress(QWidget& widget)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

TEST_F(MainWindowTest, FirstRunShowsTheFormDefaults)
{
    MainWindow window(*store_);
    EXPECT_EQ(window.windowTitle(), "Vortan·Harvina v1.2.1.0");
    EXPECT_TRUE(window.input.toPlainText().isEmpty());
    EXPECT_TRUE(window.extractText.isChecked());
    EXPECT_TRUE(window.extractLinks.isChecked());
    EXPECT_FALSE(window.imagesOnly.isChecked());
    EXPECT_TRUE(window.imagesOnly.isEnabled());
    EXPECT_FALSE(window.restrictSuffix.isChecked());
    EXPECT_EQ(window.suffixes.text(), ".com|.cn|.net");
    EXPECT_FALSE(window.suffixes.isEnabled());
    EXPECT_EQ(window.saveFolder.text(), QDir::homePath() + "/域名提取结果");
    EXPECT_EQ(WithoutAccessKey(window.start.text()), "开始提取");
    // Entry i reads i+1 threads, so the default index 5 reads 6 threads.
    ASSERT_EQ(window.threads.count(), 20);
    EXPECT_EQ(window.threads.itemText(0), "使用 1 个线程提取");
    EXPECT_EQ(window.threads.itemText(19), "使用 20 个线程提取");
    EXPECT_EQ(window.threads.currentIndex(), 5);
    EXPECT_EQ(window.threads.currentText(), "使用 6 个线程提取");

    // Each entry is an object name, its geometry at the default window size, and its caption, or
    // null for controls without text.
    struct Place {
        const char* name;
        QRect rect;
        const char* caption;
    };
    const Place places[] = {
        {"标签1", {16, 96, 176, 24}, "网络地址或本地文件地址："},
        {"按钮粘贴", {200, 96, 48, 24}, "粘贴"},
        {"按钮导入", {256, 96, 200, 24}, "导入存放网址的文件.."},
        {"按钮生成", {640, 96, 112, 24}, "生成搜索网址"},
        {"编辑框输入", {16, 121, 736, 199}, nullptr},
        {"选择框文本", {16, 336, 120, 24}, "提取文本网址"},
        {"选择框超链接", {192, 336, 152, 24}, "提取超链接网址"},
        {"选择框图片", {336, 336, 184, 24}, "仅限提取带图片域名"},
        {"组合框线程", {544, 336, 208, 23}, nullptr},
        {"选择框限定", {16, 368, 96, 24}, "限定后缀"},
        {"编辑框后缀", {104, 368, 648, 24}, nullptr},
        {"标签2", {16, 400, 88, 24}, "保存目录："},
        {"编辑框保存", {104, 400, 648, 24}, nullptr},
        {"按钮打开", {718, 401, 32, 22}, ".."},
        {"按钮开始", {16, 440, 736, 80}, "开始提取"},
    };
    for (const Place& p : places) {
        auto* control = window.findChild<QWidget*>(QString::fromUtf8(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.rect) << p.name;
        if (p.caption) {
            // The text property covers labels, buttons and check boxes; WithoutAccessKey removes
            // the access-key marking, so only the words are compared.
            EXPECT_EQ(WithoutAccessKey(control->property("text").toString()), QString::fromUtf8(p.caption)) << p.name;
        }
    }

    window.show();
    QCoreApplication::processEvents();
    // The first three status parts have fixed widths of 100, 120 and 200.
    EXPECT_EQ(window.statusParts[0].width(), 100);
    EXPECT_EQ(window.statusParts[1].width(), 120);
    EXPECT_EQ(window.statusParts[2].width(), 200);
    EXPECT_GT(window.statusParts[3].width(), 200) << "the fourth part takes the rest";
    EXPECT_NE(window.findChild<QStatusBar*>(QStringLiteral("状态条")), nullptr);

    cpu_set_t set;
    // Pid 0 asks for the calling thread's mask; after the window is built it must hold a single
    // CPU.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(CPU_COUNT(&set), 1) << "restricted to one processor at creation";
}

TEST_F(MainWindowTest, EnableRulesFollowTheirCheckBoxes)
{
    MainWindow window(*store_);
    window.show();
    window.imagesOnly.setChecked(true);
    // Unchecking the link box disables the images-only box but keeps its check.
    window.extractLinks.click();
    EXPECT_FALSE(window.imagesOnly.isEnabled());
    EXPECT_TRUE(window.imagesOnly.isChecked()) << "disabling keeps the check";
    window.extractLinks.click();
    EXPECT_TRUE(window.imagesOnly.isEnabled());

    window.restrictSuffix.click();
    EXPECT_TRUE(window.suffixes.isEnabled());
    window.restrictSuffix.click();
    EXPECT_FALSE(window.suffixes.isEnabled());

    window.extractText.click();
    window.imagesOnly.setChecked(false);
    // The host's getters return copies of the boxes' states that worker threads can read.
    ExtractionHost& host = window.Host();
    EXPECT_FALSE(host.ExtractTextChecked()) << "states mirrored for worker threads";
    EXPECT_TRUE(host.ExtractLinksChecked());
    EXPECT_FALSE(host.ImagesOnlyChecked());
    EXPECT_FALSE(host.RestrictSuffixChecked());
}

TEST_F(MainWindowTest, PasteReplacesTheInputWithTheClipboard)
{
    MainWindow window(*store_);
    window.input.setPlainText(QStringLiteral("old"));
    QGuiApplication::clipboard()->setText(QStringLiteral("http://a.cn\nhttp://b.cn"));
    window.paste.click();
    EXPECT_EQ(window.input.toPlainText(), "http://a.cn\nhttp://b.cn");
    QGuiApplication::clipboard()->clear();
    window.paste.click();
    EXPECT_EQ(window.input.toPlainText(), "") << "an empty clipboard empties the box";
}

// The controls of the form, with how much of each must show.
struct Shown {
    const char* name;
    // Text boxes grow with the window and need only a usable size; other controls must fit their
    // content.
    bool textBox; // grows with the window; needs only a usable size
};
// Seventeen controls, including the options button and the progress label, which the first-run
// position table leaves out.
constexpr Shown kControls[] = {
    {"标签1", false},     {"按钮粘贴", false},   {"按钮导入", false},   {"按钮高级选项", false},
    {"按钮生成", false},
    {"编辑框输入", true}, {"选择框文本", false}, {"选择框超链接", false}, {"选择框图片", false},
    {"组合框线程", false}, {"选择框限定", false}, {"编辑框后缀", true},   {"标签2", false},
    {"编辑框保存", true}, {"按钮打开", false},   {"按钮开始", false},   {"标签进度", false},
};

// Every control inside the window's client area, never smaller than its text
// needs, and what shows of it clear of the others (the ".." button sits on
// the save folder box by design).
void ExpectEveryControlWhole(MainWindow& window, const std::string& name)
{
    // Positions are checked against the central widget, which the control geometries are relative
    // to.
    const QRect client = window.centralWidget()->rect();
    std::vector<std::pair<QString, QRect>> shown;
    for (const Shown& c : kControls) {
        auto* control = window.findChild<QWidget*>(QString::fromUtf8(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        const QRect r = control->geometry();
        EXPECT_TRUE(control->isVisible()) << name << ": " << c.name;
        EXPECT_TRUE(client.contains(r)) << name << ": " << c.name << " leaves the window";
        // ContentNeed gives the size a control's text asks for.
        const LayoutSize need = ContentNeed(*control);
        // A text box passes with 100 pixels of width and one line of the font's height.
        if (c.textBox) {
            EXPECT_GE(r.width(), 100) << name << ": " << c.name;
            EXPECT_GE(r.height(), control->fontMetrics().height()) << name << ": " << c.name;
        } else if (QString::fromUtf8(c.name) != "标签进度") {
            EXPECT_GE(r.width(), need.width) << name << ": " << c.name << " clips its text";
            EXPECT_GE(r.height(), need.height) << name << ": " << c.name << " clips its text";
        }
        // The ".." button sits on the save box by design and the progress label is not part of the
        // overlap check, so both are left out.
        if (QString::fromUtf8(c.name) != "按钮打开" && QString::fromUtf8(c.name) != "标签进度") {
            // A non-text control counts only as wide as its content: the link box at x 192, 152
            // wide, reaches 344 past the images box at 336, and only its text width takes part.
            shown.emplace_back(QString::fromUtf8(c.name),
                               QRect(r.topLeft(), QSize(c.textBox ? r.width() : std::min(r.width(), need.width),
                                                        r.height())));
        }
    }
    // Every pair of shown rectangles is compared once.
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a].second.intersects(shown[b].second))
                << name << ": " << shown[a].first.toStdString() << " overlaps " << shown[b].first.toStdString();
    const QWidget& open = *window.findChild<QWidget*>(QStringLiteral("按钮打开"));
    EXPECT_TRUE(window.saveFolder.geometry().contains(open.geometry())) << name << ": \"..\" sits on the box";
}

TEST_F(MainWindowTest, EveryControlShowsWholeAtAnySizeAndFont)
{
    struct Case {
        const char* name;
        QSize size;
        // Zero keeps the window's own font.
        int pointSize; // 0: the default font
    };
    const Case cases[] = {
        {"default size", {768, 564}, 0},   {"shrunk", {500, 400}, 0}, {"enlarged", {1600, 1000}, 0},
        {"15 pt", {768, 564}, 15},         {"15 pt shrunk", {500, 400}, 15},
        {"15 pt enlarged", {1600, 1000}, 15},
    };
    for (const Case& c : cases) {
        MainWindow window(*store_);
        if (c.pointSize) {
            QFont font = window.font();
            font.setPointSize(c.pointSize);
            window.setFont(font);
        }
        // Texts the jobs write must not widen the window either.
        window.statusParts[3].setText(QString(300, QLatin1Char('x')));
        window.progress.setText(QString(300, QLatin1Char('y')));
        window.show();
        // The resize comes after show, so the layout has to follow a live size change.
        window.resize(c.size);
        QCoreApplication::processEvents();
        // The exact window size is required only with the default font.
        if (!c.pointSize) {
            EXPECT_EQ(window.size(), c.size) << c.name << ": the window takes the size asked for";
        }
        ExpectEveryControlWhole(window, c.name);
        EXPECT_GE(window.statusParts[0].height(), window.statusParts[0].sizeHint().height()) << c.name;
    }

    MainWindow window(*store_);
    window.show();
    window.resize(1600, 1000);
    QCoreApplication::processEvents();
    // At 768×564 the input box is 736×199; at 1600×1000 it gains all 832 extra pixels of width and
    // all 436 of height: 1568×635.
    EXPECT_EQ(window.input.geometry(), QRect(16, 121, 1600 - 32, 199 + 1000 - 564))
        << "the address box takes all the extra room";
    // right() is x + width − 1, so 1583 leaves a 16 pixel margin at the right edge.
    EXPECT_EQ(window.generate.geometry().right(), 1600 - 16 - 1) << "the right-hand controls follow the edge";
}

TEST_F(MainWindowTest, KeyboardMovesOnPastesAndStarts)
{
    MainWindow window(*store_);
    window.saveFolder.setText(dir_.filePath(QStringLiteral("结果")));
    window.show();
    // Key clicks and access keys need the window to be active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    window.input.setFocus();
    QTest::keyClick(&window.input, Qt::Key_Tab);
    EXPECT_TRUE(window.input.toPlainText().isEmpty()) << "Tab types nothing";
    EXPECT_NE(QApplication::focusWidget(), &window.input) << "Tab moves on";
    window.input.setFocus();
    // Only Ctrl+Tab puts a tab into the text.
    QTest::keyClick(&window.input, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window.input.toPlainText(), "\t") << "Ctrl+Tab types a tab";

    // Each of the four buttons has an access key in its caption.
    for (QPushButton* button : {&window.paste, &window.import, &window.generate, &window.start})
        EXPECT_TRUE(button->text().contains("(&")) << button->objectName().toStdString() << " has an access key";
    QGuiApplication::clipboard()->setText(QStringLiteral("http://a.cn/"));
    QTest::keyClick(&window.input, Qt::Key_V, Qt::AltModifier);
    // An access key clicks the button the way a mouse would, drawn pressed first.
    for (int waited = 0; waited < 2000 && window.input.toPlainText() != "http://a.cn/"; waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(window.input.toPlainText(), "http://a.cn/") << "Alt+V pastes";

    window.input.clear();
    // Ctrl+Enter starts a job on the empty input, and the result file goes into the temporary
    // folder set above.
    QTest::keyClick(&window.input, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(window.input.toPlainText().isEmpty()) << "Ctrl+Enter is no new line";
    // No deadline here; a job with no addresses is expected to end at once.
    while (window.Host().JobRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.jobEnds.size(), 1u) << "Ctrl+Enter ran a job";
    EXPECT_TRUE(boxes_.jobEnds[0].text.startsWith("提取完成，已提取 0 个域名！"));
}

TEST_F(MainWindowTest, PasteAndAppendAreUndoneInOneStep)
{
    MainWindow window(*store_);
    window.input.setPlainText(QStringLiteral("old 1\nold 2"));
    QGuiApplication::clipboard()->setText(QStringLiteral("new"));
    window.paste.click();
    EXPECT_EQ(window.input.toPlainText(), "new");
    // A single undo brings back the whole list the paste replaced.
    window.input.undo();
    EXPECT_EQ(window.input.toPlainText(), "old 1\nold 2") << "Ctrl+Z brings the old list back";

    // The trailing newline adds no empty line: "a\nb\n" becomes two lines after the old text.
    window.AppendInputLines(QStringLiteral("a\nb\n"));
    EXPECT_EQ(window.input.toPlainText(), "old 1\nold 2\na\nb");
    window.input.undo();
    EXPECT_EQ(window.input.toPlainText(), "old 1\nold 2");
}

TEST_F(MainWindowTest, GeneratedAddressesJoinTheList)
{
    MainWindow window(*store_);
    window.show();
    window.input.setPlainText(QStringLiteral("http://a.cn/"));
    window.generate.click();
    GeneratorWindow& generator = *window.Generator();
    // One page of results, with two engine boxes unchecked, so exactly one address comes out.
    generator.findChild<QLineEdit*>(QStringLiteral("编辑框页数"))->setText(QStringLiteral("1"));
    generator.findChild<QCheckBox*>(QStringLiteral("选择框搜狗"))->setChecked(false);
    generator.findChild<QCheckBox*>(QStringLiteral("选择框360"))->setChecked(false);
    // The steps handle the text dialogs the generate press opens, in order: the first enters the
    // keyword "x" and confirms, the second presses the action button.
    DialogScript script({[](TextDialog& d) {
                             d.Body().setPlainText(QStringLiteral("x"));
                             d.findChild<QPushButton*>(QStringLiteral("按钮确定"))->click();
                         },
                         [](TextDialog& d) { d.ActionButton().click(); }});
    generator.GenerateButton().click();
    EXPECT_TRUE(script.Done());
    // The generated address, for keyword x and offset pn=0, is added as a new line after the
    // existing one.
    EXPECT_EQ(window.input.toPlainText(), "http://a.cn/\nhttps://www.baidu.com/baidu?word=x&tn=myie2&ch=3&pn=0");
}

TEST_F(MainWindowTest, EverythingSurvivesARestart)
{
    {
        MainWindow window(*store_);
        window.show();
        window.input.setPlainText(QStringLiteral("u1\nu2\nu3"));
        // These clicks uncheck text extraction and check images-only and the suffix limit.
        window.extractText.click();
        window.imagesOnly.click();
        window.restrictSuffix.click();
        window.suffixes.setText(QStringLiteral(".org|.中国"));
        window.saveFolder.setText(QStringLiteral("/tmp/提取"));
        window.threads.setCurrentIndex(2);
        window.close();
    }
    const QByteArray bytes = SettingsBytes();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromStdString(L("[主界面]\r\n"))));
    // The lines of the input box are joined with ┊*┊ into a single settings value.
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(L("\r\n编辑框输入=u1┊*┊u2┊*┊u3\r\n"))));
    // The combo box is stored by index, check boxes as 真 or 假, and the start button's tag as an
    // empty value.
    for (const char* line : {"组合框线程=2", "选择框文本=假", "选择框图片=真", "按钮开始.标记=", "编辑框保存=/tmp/提取"})
        EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(L(line)))) << line;
    EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(L("开始提取")))) << "captions are not stored";

    Reopen();
    MainWindow again(*store_);
    EXPECT_EQ(again.input.toPlainText(), "u1\nu2\nu3");
    EXPECT_FALSE(again.extractText.isChecked());
    EXPECT_TRUE(again.extractLinks.isChecked());
    EXPECT_TRUE(again.imagesOnly.isChecked());
    EXPECT_TRUE(again.restrictSuffix.isChecked());
    // The suffix box comes back enabled, so the enable rules run after the values are restored.
    EXPECT_TRUE(again.suffixes.isEnabled()) << "enable rules applied after restoring";
    EXPECT_EQ(again.suffixes.text(), ".org|.中国");
    EXPECT_EQ(again.saveFolder.text(), "/tmp/提取");
    EXPECT_EQ(again.threads.currentIndex(), 2);
}

TEST_F(MainWindowTest, FolderButtonChoosesAndOpensTheSaveFolder)
{
    MainWindow window(*store_);
    window.saveFolder.setText(QStringLiteral("/data/结果"));

    // An empty choice acts like cancel in the folder picker.
    shell_.folderToChoose.clear();
    window.openFolder.click();
    EXPECT_EQ(shell_.lastTitle, "请选择一个文件夹");
    EXPECT_EQ(shell_.lastFolder, "/data/结果") << "preselects the current folder";
    EXPECT_EQ(window.saveFolder.text(), "/data/结果") << "cancel leaves it";

    // The chosen folder is trimmed of its leading ideographic space and trailing space before it
    // goes into the box.
    shell_.folderToChoose = QStringLiteral("\u3000 /data/新 ");
    window.openFolder.click();
    EXPECT_EQ(window.saveFolder.text(), "/data/新");

    // A folder the first job has not made yet is told, not silently skipped.
    RightPress(window.openFolder);
    EXPECT_TRUE(shell_.opened.isEmpty());
    ASSERT_EQ(boxes_.informed.size(), 1u);
    EXPECT_EQ(boxes_.informed[0].text, "保存目录还不存在：/data/新\n开始提取时会自动创建。");

    const QString existing = dir_.filePath(QStringLiteral("结果"));
    ASSERT_TRUE(QDir().mkpath(existing));
    window.saveFolder.setText(existing);
    // The folder now exists, so the shell opens it and no further note appears.
    RightPress(window.openFolder);
    EXPECT_EQ(shell_.opened, QStringList{existing});
    EXPECT_EQ(boxes_.informed.size(), 1u);
}

TEST_F(MainWindowTest, ImportButtonAppendsFilePaths)
{
    MainWindow window(*store_);
    window.input.setPlainText(QStringLiteral("http://a.cn"));
    // Each picked file is added as its own line.
    shell_.filesToPick = {"/lists/a.txt", "/lists/b.txt"};
    window.import.click();
    EXPECT_EQ(window.input.toPlainText(), "http://a.cn\n/lists/a.txt\n/lists/b.txt");
}

TEST_F(MainWindowTest, GeneratorIsOwnedNotModalAndSavedWithTheWindow)
{
    {
        MainWindow window(*store_);
        window.show();
        window.generate.click();
        GeneratorWindow* generator = window.Generator();
        ASSERT_NE(generator, nullptr);
        EXPECT_TRUE(generator->isVisible());
        // Its parent is the main window, yet it is a separate window and not modal.
        EXPECT_EQ(generator->parentWidget(), &window);
        EXPECT_TRUE(generator->isWindow());
        EXPECT_FALSE(generator->isModal());
        generator->findChild<QLineEdit*>(QStringLiteral("编辑框页数"))->setText(QStringLiteral("3"));
        // Sets the tag the generator's section should store under the generate button's key.
        SetControlTag(generator->GenerateButton(), QStringLiteral("k1\nk2"));
        // A second press shows the same generator window rather than making a new one.
        window.generate.click();
        EXPECT_EQ(window.Generator(), generator) << "one generator window";
        // Closing the main window also hides the generator.
        window.close();
        EXPECT_FALSE(generator->isVisible());
    }
    const QByteArray bytes = SettingsBytes();
    EXPECT_TRUE(SectionOf(bytes, "生成搜索网址").contains(QByteArray::fromStdString(L("\r\n按钮生成.标记=k1┊*┊k2\r\n"))));
    // Both sections have a generate-button tag key, but each keeps its own value.
    EXPECT_TRUE(SectionOf(bytes, "主界面").contains(QByteArray::fromStdString(L("\r\n按钮生成.标记=\r\n"))))
        << "the same name in the main window's own section";

    Reopen();
    MainWindow again(*store_);
    again.generate.click();
    EXPECT_EQ(again.Generator()->findChild<QLineEdit*>(QStringLiteral("编辑框页数"))->text(), "3");
    EXPECT_EQ(ControlTag(again.Generator()->GenerateButton()), "k1\nk2");
    // After the restart the generator gets its stored tag back, while the main window's tag stays
    // empty.
    EXPECT_EQ(ControlTag(again.generate), "");
}

// The store only reports the problem; the desktop words it as two boxes, the
// warning first and then the settings text the user might want to keep.
TEST(QtSettingsHostTest, RunawaySectionIsToldInTwoBoxes)
{
    FakeMessageBoxes boxes;
    QtSettingsHost host;
    // The problem carries a kind, a section name and the raw settings text.
    host.ReportProblem({SettingsProblem::RunawaySection, L("主界面"), L("[主界面]\r\n编辑框输入=u1\r\n[主界面]")});
    ASSERT_EQ(boxes.informed.size(), 2u);
    EXPECT_EQ(boxes.informed[0].title, "Vortan：");
    EXPECT_EQ(boxes.informed[0].text, "配置模块出现意外，可能导致无法正常保存！详情请咨询Vortan。");
    EXPECT_EQ(boxes.informed[0].icon, QMessageBox::Warning);
    // The warning box is system modal, while the box with the settings text is only task modal.
    EXPECT_EQ(boxes.informed[0].modality, BoxModality::System);
    EXPECT_EQ(boxes.informed[1].title, "信息：");
    // The CRLF line breaks of the raw text are shown as plain '\n'.
    EXPECT_EQ(boxes.informed[1].text, "[主界面]\n编辑框输入=u1\n[主界面]");
    EXPECT_EQ(boxes.informed[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.informed[1].modality, BoxModality::Task);
}

} // namespace
} // namespace harvina
