/*
 * Builds and runs the modal text dialog described by a TextDialogRequest. The constructor places
 * the widgets at the form's fixed coordinates, wires the buttons and applies the request's mode
 * flags. It then clears the request's result fields, resizes to TextDialogClientSize and lays out
 * through LayoutTextDialog; resizeEvent repeats that layout. The request is held by reference and
 * its result is written only by Accept, so it must outlive the dialog. ShowTextDialog fills the
 * request from its arguments and records the open dialog in g_current for Current(), refusing a
 * second dialog while one is set.
 */
#include "ui/TextDialog.h"

#include "ui/AccessKey.h"
#include "ui/FormLayout.h"
#include "ui/MessageBoxes.h"
#include "ui/TextDialogLayout.h"
#include "ui/UrlListImport.h"
#include "ui/WidgetText.h"
#include "platform/Charset.h"
#include "platform/ScopeGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace harvina {
namespace {

// A file imported by "内容" larger than this is cut here.
constexpr qint64 kMaxImportedFileBytes = 16 * 1024 * 1024;

// Set only by ShowTextDialog for the span of exec; a dialog built directly leaves it null.
TextDialog* g_current = nullptr;

void Place(QWidget& widget, const char* name, int left, int top, int width, int height)
{
    widget.setObjectName(QString::fromUtf8(name));
    widget.setGeometry(left, top, width, height);
}

void Place(QWidget& widget, const LayoutRect& r)
{
    // Sizes that come out negative for a very small client are clamped to 0.
    widget.setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
}

// Returns empty when the file cannot be opened. Reads at most 16 MiB and cuts at the first NUL
// byte, so a binary file yields only its leading text.
QString FileContent(const std::string& localPath)
{
    QFile file(QString::fromStdString(NativePath(localPath)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(kMaxImportedFileBytes);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return ToWidgetText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

TextDialog::TextDialog(TextDialogRequest& request, QWidget* owner, std::optional<TextDialogAction> action)
    : QDialog(owner), request_(request), margin_(EffectiveMargin(request.margin)), hint_(this), body_(this),
      strip_(this), restore_(WithAccessKey(QStringLiteral("恢复"), 'R'), &strip_),
      clear_(WithAccessKey(QStringLiteral("清空"), 'L'), &strip_),
      paste_(WithAccessKey(QStringLiteral("粘贴"), 'V'), &strip_),
      contents_(WithAccessKey(QStringLiteral("内容"), 'N'), &strip_),
      fileNames_(WithAccessKey(QStringLiteral("文件名"), 'F'), &strip_), ok_(QStringLiteral("确定"), this),
      cancel_(QStringLiteral("取消"), this), action_(this), actionToRun_(std::move(action))
{
    // Fixed form placement; ApplyLayout below later replaces the geometry of the hint, body,
    // strip, OK and Cancel, while the strip's buttons keep their places inside the strip.
    resize(kTextDialogClient.width, kTextDialogClient.height);
    Place(hint_, "编辑框提示", 13, 8, 395, 33);
    hint_.SetHint("*");
    Place(body_, "编辑框正文", 5, 56, 411, 168);
    Place(strip_, "外形框", 8, 320, 336, 34);
    Place(restore_, "按钮恢复", 0, 5, 51, 24);
    Place(clear_, "按钮清空", 54, 5, 51, 24);
    Place(paste_, "按钮粘贴", 107, 5, 85, 24);
    Place(contents_, "按钮文件", 208, 5, 51, 24);
    Place(fileNames_, "按钮文件名", 259, 5, 69, 24);
    Place(ok_, "按钮确定", 351, 328, 64, 24);
    Place(cancel_, "按钮取消", 414, 328, 64, 24);
    // No button becomes the default just by taking focus.
    for (QPushButton* button : {&restore_, &clear_, &paste_, &contents_, &fileNames_, &ok_, &cancel_})
        button->setAutoDefault(false);

    connect(&ok_, &QPushButton::clicked, this, &TextDialog::Accept);
    connect(&cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&restore_, &QPushButton::clicked, this, &TextDialog::RestoreInitial);
    connect(&clear_, &QPushButton::clicked, this, [this] { body_.clear(); });
    connect(&paste_, &QPushButton::clicked, this,
            [this] { body_.setPlainText(QGuiApplication::clipboard()->text()); });
    connect(&contents_, &QPushButton::clicked, this, [this] { ImportFiles(true); });
    connect(&fileNames_, &QPushButton::clicked, this, [this] { ImportFiles(false); });
    action_.setObjectName(QStringLiteral("按钮转交"));
    action_.setAutoDefault(false);
    action_.setVisible(actionToRun_.has_value());
    if (actionToRun_) {
        action_.setText(actionToRun_->caption);
        // The action receives the body as it stands, then the dialog is rejected, so accepted
        // stays false and resultText stays empty.
        connect(&action_, &QPushButton::clicked, this, [this] {
            actionToRun_->run(body_.toPlainText());
            reject();
        });
    }

    // Creation, in order.
    contents_.setVisible(request.importButtons == 1 || request.importButtons == 3);
    fileNames_.setVisible(request.importButtons == 2 || request.importButtons == 3);

    hint_.SetHint(request.hint);
    setWindowTitle(ToWidgetText(request.caption));
    body_.setPlainText(ToWidgetText(request.initialText));
    // bodyInputMode 1 makes the body read-only; display-only mode below forces read-only whatever
    // the mode.
    body_.setReadOnly(request.bodyInputMode == 1);

    // Display mode hides OK and the import strip, paints the body in the window colour and turns
    // Cancel into the default Close button.
    if (request.displayOnly) {
        ok_.hide();
        strip_.hide();
        QPalette palette = body_.palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        body_.setPalette(palette);
        body_.setReadOnly(true);
        hint_.SetBold(true);
        cancel_.setText(QStringLiteral("关闭(&G)"));
        cancel_.setDefault(true);
    }

    if (request.scrollBars) {
        body_.setLineWrapMode(QPlainTextEdit::NoWrap);
        body_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        body_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // Reset here so that a reused request cannot report an earlier result when this opening is
    // cancelled.
    request.accepted = false;
    request.resultText.clear();

    const LayoutSize client = TextDialogClientSize(request.bodyWidth, request.bodyHeight, margin_);
    resize(client.width, client.height);
    ApplyLayout();

    // Centres the frame on the primary screen; the move is skipped when there is no primary
    // screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize frame = frameGeometry().size();
        const LayoutRect place =
            CentredWindow({screen->geometry().width(), screen->geometry().height()}, {frame.width(), frame.height()});
        move(place.left, place.top);
    }
    if (request.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    body_.setFocus();
}

TextDialog* TextDialog::Current()
{
    return g_current;
}

void TextDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void TextDialog::ApplyLayout()
{
    // The hint's height depends on its text and on the width, so narrowing the window can push the
    // body down.
    const TextDialogGeometry g = LayoutTextDialog({width(), height()}, margin_, hint_.Hint());
    Place(hint_, g.hint);
    Place(body_, g.body);
    Place(strip_, g.strip);
    Place(cancel_, g.cancel);
    Place(ok_, g.ok);
    const int actionWidth = std::max(ContentNeed(action_).width, g.cancel.width);
    // The action button sits one margin left of OK, or of Cancel in display mode where OK is
    // hidden, and is at least Cancel's width. With client width 479 and margin 5, OK's left is
    // 346, so the action's left is 346 - 5 - 64 = 277.
    const LayoutRect beforeCancel = {(request_.displayOnly ? g.cancel.left : g.ok.left) - margin_ - actionWidth,
                                     g.cancel.top, actionWidth, g.cancel.height};
    Place(action_, beforeCancel);
}

void TextDialog::closeEvent(QCloseEvent* event)
{
    static const QString kQuestion = QStringLiteral("内容已被改动，是否要放弃？");
    // The initial text is converted the same way as the body, so a CR LF versus LF difference
    // alone does not count as a change.
    const bool unchanged = body_.toPlainText() == ToWidgetText(request_.initialText);
    // Asks only in input mode with changed text; answering No ignores the event, which keeps the
    // dialog open.
    if (request_.displayOnly || unchanged || ActiveMessageBoxes().AskYesNo(this, VortanTitle(), kQuestion)) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void TextDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is the title bar's close, with its question, not a silent Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TextDialog::Accept()
{
    // Converted back to local text with CR LF line ends before accepted is set.
    request_.resultText = FromWidgetText(body_.toPlainText());
    request_.accepted = true;
    accept();
}

void TextDialog::RestoreInitial()
{
    // With an empty starting text the body is left as it is and a message says so.
    if (request_.initialText.empty()) {
        ActiveMessageBoxes().Inform(this, VortanTitle(), QStringLiteral("启动值为空！"));
        return;
    }
    body_.setPlainText(ToWidgetText(request_.initialText));
}

void TextDialog::ImportFiles(bool contents)
{
    static const std::string kContentsTitle = LocalText("选择多个文件，将导入其文件内容");
    static const std::string kNamesTitle = LocalText("选择多个文件，将导入其文件路径");
    static const std::string kFilter = LocalText("文本文本|*.txt;*.text;*.ini;*.htn;*.html|全部文件|*.*");

    // The paths come back joined by CR LF; a cancelled pick gives an empty string and the loop
    // does not run.
    const std::string chosen = PickOpenFiles(this, contents ? kContentsTitle : kNamesTitle, kFilter);
    size_t start = 0;
    while (start < chosen.size()) {
        // The last path has no trailing CR LF, so find gives npos, end becomes the size, and start
        // = end + 2 then ends the loop.
        const size_t end = std::min(chosen.find("\r\n", start), chosen.size());
        const std::string path = chosen.substr(start, end - start);
        // Each file's content, or its path, is followed by a newline.
        AppendToEnd(body_, (contents ? FileContent(path) : ToWidgetText(path)) + QLatin1Char('\n'));
        // Lets the window repaint and respond between files.
        QCoreApplication::processEvents();
        start = end + 2;
    }
}

bool ShowTextDialog(const std::string& initialText, const std::optional<std::string>& hint,
                    const std::string& caption, QWidget* owner, std::string& resultText, bool inputMode,
                    const TextDialogOptions& options)
{
    static const std::string kInputHint = LocalText("请输入数据：");
    static const std::string kDisplayHint = LocalText("以下为信息详情：");
    static const std::string kInputCaption = LocalText("输入：");
    static const std::string kDisplayCaption = LocalText("信息：");
    // Only one such dialog at a time; a second call returns false without showing anything.
    if (g_current)
        return false;

    TextDialogRequest request;
    request.initialText = initialText;
    if (hint)
        request.hint = !hint->empty() ? *hint : inputMode ? kInputHint : kDisplayHint;
    request.caption = !caption.empty() ? caption : inputMode ? kInputCaption : kDisplayCaption;
    request.displayOnly = !inputMode;
    request.bodyInputMode = options.bodyInputMode;
    request.maximised = options.maximised;
    request.bodyWidth = options.bodyWidth;
    request.bodyHeight = options.bodyHeight;
    request.scrollBars = options.scrollBars;
    request.margin = options.margin;
    request.importButtons = options.importButtons;

    TextDialog dialog(request, owner, options.action);
    g_current = &dialog;
    // Clears g_current whenever the function is left, including when exec throws.
    const ScopeGuard forget([] { g_current = nullptr; });
    dialog.exec();
    // On cancel, resultText is left untouched.
    if (request.accepted)
        resultText = request.resultText;
    return request.accepted;
}

} // namespace harvina
