/*
 * Builds and runs the main window. The constructor calls BuildForm to create, name and wire the
 * controls, LayOutForm to place them with a FormLayout at the form's 768 by 542 coordinates, and
 * ConnectKeys for the Ctrl+Enter shortcuts. It then fills the thread list, restores the stored
 * control states and hands the options to host_, which starts and stops jobs. The request options
 * and the generator window keep their own settings sections but share settings_. Closing asks
 * before ending a running job, then closes the generator, saves the controls and shuts host_ down,
 * in that order.
 */
#include "ui/MainWindow.h"

#include "platform/ProcessorAffinity.h"
#include "ui/AccessKey.h"
#include "ui/FormLayout.h"
#include "ui/MessageBoxes.h"
#include "ui/QtPersistableWindow.h"
#include "ui/RequestOptionsDialog.h"
#include "ui/RequestOptionsSettings.h"
#include "ui/ControlTag.h"
#include "ui/ShellDialogs.h"
#include "ui/UrlListImport.h"
#include "ui/WidgetText.h"
#include "platform/Charset.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include <algorithm>

namespace harvina {
namespace {

// The thread items are numbered 1 to 20, so index n is the item for n + 1.
constexpr int kThreadItems = 20;
constexpr int kDefaultThreadIndex = 5; // 6 threads
// The form's client area without the status bar, and the status bar's height.
constexpr LayoutSize kFormSize{768, 542};
// The initial window is the form plus this bar: 768 by 564.
constexpr int kStatusBarHeight = 22;
// What the input box and the two folder-like boxes keep at the least: a few
// lines, and room for a short path beside their labels.
constexpr int kInputLeastLines = 3;
constexpr int kBoxLeastWidth = 120;

const std::string& Section()
{
    static const std::string kSection = LocalText("主界面");
    return kSection;
}

void Name(QWidget& widget, const char* name)
{
    widget.setObjectName(QString::fromUtf8(name));
}

// Trimming as the core does it: ASCII and ideographic spaces only.
QString TrimSpaces(QString text)
{
    // Only the ends are trimmed: an ideographic space before a path and an ASCII space after it
    // both go, while inner spaces stay.
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    while (!text.isEmpty() && isSpace(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

} // namespace

QString DefaultSaveFolder()
{
    // A folder under the user's home, written with the platform's separators; it need not exist
    // yet.
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/域名提取结果"));
}

MainWindow::MainWindow(SettingsStore& settings)
    : central_(this), banner_(&central_), inputLabel_(QStringLiteral("网络地址或本地文件地址："), &central_),
      saveLabel_(QStringLiteral("保存目录："), &central_), status_(this),
      paste(QStringLiteral("粘贴"), &central_), import(QStringLiteral("导入存放网址的文件.."), &central_),
      generate(QStringLiteral("生成搜索网址"), &central_), requestOptions(&central_), input(&central_),
      extractText(QStringLiteral("提取文本网址"), &central_),
      extractLinks(QStringLiteral("提取超链接网址"), &central_),
      imagesOnly(QStringLiteral("仅限提取带图片域名"), &central_), threads(&central_),
      restrictSuffix(QStringLiteral("限定后缀"), &central_), suffixes(QStringLiteral(".com|.cn|.net"), &central_),
      saveFolder(DefaultSaveFolder(), &central_), openFolder(QStringLiteral(".."), &central_),
      start(&central_), progress(&central_), settings_(settings),
      startKey_(QKeySequence(Qt::CTRL | Qt::Key_Return), this),
      startKeypadKey_(QKeySequence(Qt::CTRL | Qt::Key_Enter), this), host_(*this)
{
    BuildForm();
    LayOutForm();
    ConnectKeys();

    // Creation, in order: the thread items, the stored states, the default
    // thread count, the enable rules, one processor for the whole process.
    threads.clear();
    for (int n = 1; n <= kThreadItems; ++n)
        threads.addItem(QStringLiteral("使用 %1 个线程提取").arg(n));
    // No selection yet, so the check after the restore can tell whether a stored index was found.
    threads.setCurrentIndex(-1);
    Persist(*this, true, Section());
    // When nothing was stored, this falls back to the sixth item.
    if (threads.currentIndex() == -1)
        threads.setCurrentIndex(kDefaultThreadIndex);
    request_ = LoadRequestOptions(settings_);
    // Needed after the restore: the enable rules are connected to clicked, which programmatic
    // changes do not emit.
    ApplyEnableRules();
    // Gives host_ the restored options once; later changes reach it through the toggled and
    // currentIndexChanged connections.
    host_.MirrorOptions();
    RestrictToFirstProcessor();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildForm()
{
    setWindowTitle(QStringLiteral("Vortan·Harvina v1.2.1.0"));
    setCentralWidget(&central_);
    setStatusBar(&status_);

    banner_.setObjectName(QStringLiteral("横幅"));
    banner_.setText(QStringLiteral("<span style='font-size:20pt; font-weight:bold'>Vortan·Harvina</span>"
                                   "<br><span style='font-size:10pt'>从网页中提取域名</span>"));
    banner_.setContentsMargins(16, 0, 0, 0);
    banner_.setStyleSheet(QStringLiteral("QLabel { color: white; background: qlineargradient(x1:0, y1:0, x2:1, "
                                         "y2:0, stop:0 #1d4f91, stop:1 #3b8ed0); }"));

    Name(inputLabel_, "标签1");
    Name(paste, "按钮粘贴");
    Name(import, "按钮导入");
    Name(generate, "按钮生成");
    Name(requestOptions, "按钮高级选项");
    Name(input, "编辑框输入");
    Name(extractText, "选择框文本");
    Name(extractLinks, "选择框超链接");
    Name(imagesOnly, "选择框图片");
    Name(threads, "组合框线程");
    Name(restrictSuffix, "选择框限定");
    Name(suffixes, "编辑框后缀");
    Name(saveLabel_, "标签2");
    Name(saveFolder, "编辑框保存");
    Name(openFolder, "按钮打开");
    Name(start, "按钮开始");
    Name(progress, "标签进度");
    paste.setText(WithAccessKey(QStringLiteral("粘贴"), 'V'));
    import.setText(WithAccessKey(QStringLiteral("导入存放网址的文件.."), 'I'));
    generate.setText(WithAccessKey(QStringLiteral("生成搜索网址"), 'G'));
    requestOptions.setText(WithAccessKey(QStringLiteral("高级选项"), 'O') + QStringLiteral("..."));
    requestOptions.setToolTip(QStringLiteral("代理服务器、浏览器标识、附加请求头、超时、重试、速度和网页大小上限"));
    // Its options live in their own section; the button adds no key to this window's.
    SetControlTag(requestOptions, QStringLiteral("禁止保存"));
    SetStartCaption(QStringLiteral("开始提取"));
    input.setLineWrapMode(QPlainTextEdit::NoWrap);
    input.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control; Ctrl+Tab types a tab (eventFilter).
    input.setTabChangesFocus(true);
    extractText.setChecked(true);
    extractLinks.setChecked(true);
    for (QPushButton* button : {&paste, &import, &generate, &openFolder, &start})
        SetControlTag(*button, QString());

    paste.setToolTip(QStringLiteral("用剪贴板中的文本替换网址列表（Ctrl+Z 可撤销）"));
    start.setToolTip(QStringLiteral("左键：开始提取，提取中再按一次停止（Ctrl+Enter）\n"
                                    "右键：改用第二种方式取网页，开始或停止提取"));
    openFolder.setToolTip(QStringLiteral("左键：选择保存目录\n右键：在文件管理器中打开保存目录"));
    progress.setTextInteractionFlags(Qt::TextSelectableByMouse);

    status_.setObjectName(QStringLiteral("状态条"));
    status_.setSizeGripEnabled(false);
    // Widths of the first three parts; any further parts share the remaining width.
    constexpr int kPartWidths[] = {100, 120, 200};
    for (size_t i = 0; i < statusParts.size(); ++i) {
        QLabel& part = statusParts[i];
        part.setFrameShape(QFrame::Panel);
        part.setFrameShadow(QFrame::Sunken);
        if (i < std::size(kPartWidths)) {
            part.setFixedWidth(kPartWidths[i]);
            status_.addWidget(&part);
        } else {
            // A long page title is cut, and never widens the window.
            part.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            part.setMinimumWidth(1);
            status_.addWidget(&part, 1);
        }
    }
    FitStatusBar();

    // clicked fires only on user action, while toggled below fires on every change, restores
    // included.
    connect(&restrictSuffix, &QCheckBox::clicked, this, [this] { suffixes.setEnabled(restrictSuffix.isChecked()); });
    connect(&extractLinks, &QCheckBox::clicked, this, [this] { imagesOnly.setEnabled(extractLinks.isChecked()); });
    for (QCheckBox* box : {&extractText, &extractLinks, &imagesOnly, &restrictSuffix})
        connect(box, &QCheckBox::toggled, this, [this] { host_.MirrorOptions(); });
    connect(&threads, &QComboBox::currentIndexChanged, this, [this] { host_.MirrorOptions(); });
    connect(&start, &QPushButton::clicked, this, [this] { StartPressed(false); });
    connect(&openFolder, &QPushButton::clicked, this, &MainWindow::ChooseSaveFolder);
    connect(&generate, &QPushButton::clicked, this, &MainWindow::OpenGenerator);
    connect(&import, &QPushButton::clicked, this, [this] { ImportAddressFiles(input); });
    connect(&paste, &QPushButton::clicked, this, &MainWindow::PasteInput);
    connect(&requestOptions, &QPushButton::clicked, this, &MainWindow::OpenRequestOptions);
    // eventFilter handles right clicks on these two buttons and Ctrl+Tab in the input.
    start.installEventFilter(this);
    openFolder.installEventFilter(this);
    input.installEventFilter(this);
}

void MainWindow::LayOutForm()
{
    // The places are those of the form; the bands, anchors and needs say how
    // they move when the window or its font is not the form's.
    auto* form = new FormLayout(&central_, kFormSize);
    form->NewBand();
    // A need width of 0 lets the banner shrink to any width; only its text height is kept.
    form->Add(banner_, {0, 0, 768, 88}, FlowAnchor::Stretch,
              [this] { return LayoutSize{0, banner_.sizeHint().height()}; });
    form->NewBand();
    form->Add(inputLabel_, {16, 96, 176, 24});
    form->Add(paste, {200, 96, 48, 24});
    form->Add(import, {256, 96, 200, 24});
    form->Add(requestOptions, {464, 96, 96, 24});
    // With a right anchor, this last button keeps its 16-pixel gap to the right edge as the window
    // widens.
    form->Add(generate, {640, 96, 112, 24}, FlowAnchor::Right);
    // This is the growing band: height beyond the form's goes to the input box.
    form->NewBand(true);
    form->Add(input, {16, 121, 736, 199}, FlowAnchor::Stretch, [this] {
        // Example: frame width 1, document margin 4 and line spacing 17 give a frame of 2 + 8 = 10
        // and a least height of 3 × 17 + 10 = 61.
        const int frame = 2 * input.frameWidth() + 2 * static_cast<int>(input.document()->documentMargin());
        return LayoutSize{kBoxLeastWidth, kInputLeastLines * input.fontMetrics().lineSpacing() + frame};
    });
    form->NewBand();
    form->Add(extractText, {16, 336, 120, 24});
    form->Add(extractLinks, {192, 336, 152, 24});
    form->Add(imagesOnly, {336, 336, 184, 24});
    form->Add(threads, {544, 336, 208, 23}, FlowAnchor::Right);
    constexpr int kFolderColumn = 0;
    // Both folder-like rows join column 0, so FlowBand lines up their last items' left edges.
    form->NewBand(false, kFolderColumn);
    form->Add(restrictSuffix, {16, 368, 96, 24});
    form->Add(suffixes, {104, 368, 648, 24}, FlowAnchor::Stretch, [this] {
        return LayoutSize{kBoxLeastWidth, suffixes.sizeHint().height()};
    });
    form->NewBand(false, kFolderColumn);
    form->Add(saveLabel_, {16, 400, 88, 24});
    form->Add(saveFolder, {104, 400, 648, 24}, FlowAnchor::Stretch, [this] {
        // The browse button sits over the box's right end, so the box needs its own least width
        // plus the button's.
        return LayoutSize{kBoxLeastWidth + ContentNeed(openFolder).width, saveFolder.sizeHint().height()};
    });
    // With an overlay anchor, the button stays on the right end of saveFolder, inside the box's
    // span from 104 to 752.
    form->Add(openFolder, {718, 401, 32, 22}, FlowAnchor::Overlay);
    form->NewBand();
    form->Add(start, {16, 440, 736, 80}, FlowAnchor::Stretch, [this] {
        // Still a large target when the window is small: two lines of text high.
        const LayoutSize caption = ContentNeed(start);
        // Example: a font 15 pixels high gives 2 × 15 + 8 = 38, which is used unless the caption
        // needs more.
        return LayoutSize{caption.width, std::max(caption.height, 2 * start.fontMetrics().height() + 8)};
    });
    form->NewBand();
    // Like the banner, the progress text needs only its height and has a need width of 0.
    form->Add(progress, {16, 522, 736, 18}, FlowAnchor::Stretch,
              [this] { return LayoutSize{0, progress.sizeHint().height()}; });
    resize(kFormSize.width, kFormSize.height + kStatusBarHeight);
    move(50, 50);
    // The places are set now, not at the first show: the window is read before.
    layout()->activate();
    form->activate();
}

void MainWindow::ConnectKeys()
{
    for (QShortcut* key : {&startKey_, &startKeypadKey_})
        connect(key, &QShortcut::activated, this, [this] { StartPressed(false); });
}

void MainWindow::FitStatusBar()
{
    // The form's height unless the font needs more.
    const int needed = statusParts[0].sizeHint().height() + 4;
    // Example: a part hinting 16 pixels gives 20, so 22 stays; one hinting 24 gives 28.
    status_.setFixedHeight(std::max(kStatusBarHeight, needed));
}

void MainWindow::SetStartCaption(const QString& caption)
{
    start.setText(WithAccessKey(caption, 'S'));
}

void MainWindow::AppendInputLines(const QString& given)
{
    QString lines = given;
    // Trailing newlines are dropped so the input gains no empty line: "b\nc\n\n" appended to "a"
    // gives "a\nb\nc".
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    // Nothing is added when the text was empty or held only newlines.
    if (lines.isEmpty())
        return;
    QTextCursor cursor(input.document());
    cursor.movePosition(QTextCursor::End);
    // One edit block, so the separator and the lines undo as a single step.
    cursor.beginEditBlock();
    // A separator is added only when the current text does not already end a line.
    if (!input.document()->isEmpty() && !input.toPlainText().endsWith(QLatin1Char('\n')))
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(lines);
    cursor.endEditBlock();
    // Puts the caret after the new lines and scrolls them into view.
    input.setTextCursor(cursor);
    input.ensureCursorVisible();
}

void MainWindow::ApplyEnableRules()
{
    // The suffixes apply only while restricting is on, and images-only applies only to link
    // extraction.
    suffixes.setEnabled(restrictSuffix.isChecked());
    imagesOnly.setEnabled(extractLinks.isChecked());
}

void MainWindow::StartPressed(bool rightButton)
{
    // The left click and Ctrl+Enter pass false; a right click passes true.
    host_.Toggle(rightButton);
}

void MainWindow::ChooseSaveFolder()
{
    const QString chosen =
        TrimSpaces(ActiveShellDialogs().ChooseFolder(QStringLiteral("请选择一个文件夹"), saveFolder.text()));
    // A cancelled or blank choice, including one of spaces only, keeps the current folder.
    if (!chosen.isEmpty())
        saveFolder.setText(QDir::toNativeSeparators(chosen));
}

void MainWindow::OpenSaveFolder()
{
    const QString folder = saveFolder.text();
    // A missing folder is only reported here; it is not created.
    if (!QFileInfo(folder).isDir()) {
        ActiveMessageBoxes().Inform(this, InformationTitle(),
                                    QStringLiteral("保存目录还不存在：%1\n开始提取时会自动创建。").arg(folder));
        return;
    }
    ActiveShellDialogs().OpenFolder(folder);
}

void MainWindow::PasteInput()
{
    // Through the cursor, not setPlainText: the replacement is one undo step.
    QTextCursor cursor(input.document());
    cursor.beginEditBlock();
    // Selecting the whole document before inserting replaces everything, so an empty clipboard
    // empties the input.
    cursor.select(QTextCursor::Document);
    cursor.insertText(QGuiApplication::clipboard()->text());
    cursor.endEditBlock();
    input.setTextCursor(cursor);
}

void MainWindow::OpenRequestOptions()
{
    // The dialog starts from the current options, which change only on accept, when they are also
    // stored.
    auto* dialog = new RequestOptionsDialog(request_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        request_ = dialog->Options();
        SaveRequestOptions(settings_, request_);
    });
    dialog->open();
}

void MainWindow::OpenGenerator()
{
    // The generator is created on first use and then kept; later calls show the same window with
    // its state, raised and focused.
    if (!generator_) {
        generator_ = std::make_unique<GeneratorWindow>(
            this,
            [this](QWidget& window, bool restore, const std::string& section) { Persist(window, restore, section); },
            [this](const QString& lines) { AppendInputLines(lines); });
    }
    generator_->show();
    generator_->raise();
    generator_->activateWindow();
}

void MainWindow::Persist(QWidget& window, bool restore, const std::string& section)
{
    PersistQtWindow(settings_, window, restore, section);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Declining leaves the window open and the job running.
    if (host_.JobRunning() &&
        !ActiveMessageBoxes().AskYesNo(this, InformationTitle(),
                                       QStringLiteral("正在提取，是否停止提取并关闭窗口？\n"
                                                      "已写入结果文件的域名会保留。"))) {
        event->ignore();
        return;
    }
    // The generator closes with its owner; its own close saves its controls.
    if (generator_ && generator_->isVisible())
        generator_->close();
    // Reached only after any question was answered yes, so a declined close saves nothing.
    Persist(*this, false, Section());
    // A job still running stops here: its result file is closed and holds
    // every line written so far.
    host_.Shutdown();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    // A font change can make the status text taller, so the bar is refitted; the base class then
    // handles the event as usual.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        FitStatusBar();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl alone types a tab: plain Tab and Ctrl+Shift+Tab go on to the usual handling.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            input.insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    // Right presses on start and openFolder are consumed here; every other event goes on to the
    // base class.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == &start) {
            // A right click on start gives the same toggle as the left click, but with the second
            // fetching mode.
            StartPressed(true);
            return true;
        }
        if (watched == &openFolder) {
            // A right click on the folder button opens the folder instead of choosing one.
            OpenSaveFolder();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace harvina
