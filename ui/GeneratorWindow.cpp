/*
 * A separate top-level window, owned by the main window, that turns a keyword list into search
 * result page addresses. The constructor builds two rows of controls, checks all three engine
 * boxes and empties the button's tag before asking persist_ to restore, so stored states override
 * these defaults. GenerateSearchUrls reads keywords through a text dialog prefilled from that tag
 * and stores them back in it. It then runs GenerateSearchUrlText with callbacks that read the
 * controls, pump events and stop once the window is hidden. closeEvent saves the controls through
 * the same callback.
 */
#include "ui/GeneratorWindow.h"

#include "web/SearchUrls.h"
#include "ui/TextDialog.h"
#include "ui/WidgetText.h"
#include "platform/Charset.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/AccessKey.h"

namespace harvina {
namespace {

const std::string& Section()
{
    // Converted once and kept, since both the restore and the save name the same section.
    static const std::string kSection = LocalText("生成搜索网址");
    return kSection;
}

void Name(QWidget& widget, const char* name)
{
    widget.setObjectName(QString::fromUtf8(name));
}

// The form's margin and its page count box's width.
constexpr int kMargin = 16;
constexpr int kPagesWidth = 50;

} // namespace

GeneratorWindow::GeneratorWindow(QWidget* owner, PersistControls persist, AppendToList appendToList)
    : QWidget(owner, Qt::Window), persist_(std::move(persist)), appendToList_(std::move(appendToList)),
      engines_(QStringLiteral("搜索引擎："), this), baidu_(QStringLiteral("百度"), this),
      sogou_(QStringLiteral("搜狗"), this), so360_(QStringLiteral("360"), this),
      generate_(WithAccessKey(QStringLiteral("输入关键词开始生成"), 'K'), this),
      pagesLabel_(WithAccessKey(QStringLiteral("每个关键词页数"), 'P') + QStringLiteral("："), this),
      pages_(QStringLiteral("80"), this)
{
    setObjectName(QStringLiteral("窗口生成搜索网址"));
    setWindowTitle(QStringLiteral("生成搜索引擎网址列表"));
    Name(engines_, "标签1");
    Name(baidu_, "选择框百度");
    Name(sogou_, "选择框搜狗");
    Name(so360_, "选择框360");
    Name(generate_, "按钮生成");
    Name(pagesLabel_, "标签页数");
    Name(pages_, "编辑框页数");
    pagesLabel_.setBuddy(&pages_);
    // With a fixed width here, only the button stretches in the second row (factor 1), so widening
    // the window widens the button.
    pages_.setFixedWidth(kPagesWidth);
    generate_.setMinimumHeight(32);

    // Two rows as in the form: the engines, then the button with the page count
    // beside it (in the form it sat on the button, without a label).
    auto* engines = new QHBoxLayout;
    engines->addWidget(&engines_);
    for (QCheckBox* box : {&baidu_, &sogou_, &so360_}) {
        engines->addWidget(box);
        box->setChecked(true);
    }
    engines->addStretch(1);
    auto* generating = new QHBoxLayout;
    generating->addWidget(&generate_, 1);
    generating->addWidget(&pagesLabel_);
    generating->addWidget(&pages_);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    rows->addLayout(engines);
    rows->addLayout(generating);
    rows->addStretch(1);
    resize(364, 121);

    // Starts with an empty keyword list; the restore below may replace it with the stored one.
    SetControlTag(generate_, QString());
    connect(&generate_, &QPushButton::clicked, this, &GeneratorWindow::GenerateSearchUrls);

    if (persist_)
        persist_(*this, true, Section());
}

void GeneratorWindow::closeEvent(QCloseEvent* event)
{
    // Saves the controls, including the keyword list held in the button's tag, before the window
    // hides.
    if (persist_)
        persist_(*this, false, Section());
    event->accept();
}

void GeneratorWindow::GenerateSearchUrls()
{
    static const std::string kHint = LocalText("输入关键词列表：");
    static const std::string kResultCaption = LocalText("生成结果：");

    std::string keywords;
    // If the dialog returns false, nothing is generated and the tag keeps its previous list.
    if (!ShowTextDialog(FromWidgetText(ControlTag(generate_)), kHint, {}, nullptr, keywords, true))
        return;
    SetControlTag(generate_, ToWidgetText(keywords));

    SearchUrlControls controls;
    // These callbacks read the widgets whenever GenerateSearchUrlText calls them, not once now.
    controls.pageCountText = [this] { return FromWidgetText(pages_.text()); };
    controls.engines = [this] {
        return SearchEngineChoice{baidu_.isChecked(), sogou_.isChecked(), so360_.isChecked()};
    };
    // Letting events run after each page keeps the window responsive and lets a close arrive,
    // which the cancelled callback then sees as the window no longer being visible.
    controls.afterPage = [] { QCoreApplication::processEvents(); };
    // Closing the window mid-way ends the generation; nothing is shown then.
    controls.cancelled = [this] { return !isVisible(); };
    const std::string result = GenerateSearchUrlText(keywords, controls);
    if (!isVisible())
        return;

    // Long addresses stay on one line and scroll sideways.
    TextDialogOptions options;
    options.scrollBars = true;
    // Without a receiver, the result dialog gets no hand-over button and only shows the addresses.
    if (appendToList_) {
        options.action = TextDialogAction{WithAccessKey(QStringLiteral("添加到网址列表"), 'A'),
                                          [this](const QString& body) { appendToList_(body); }};
    }
    std::string ignored;
    (void)ShowTextDialog(result, std::nullopt, kResultCaption, nullptr, ignored, false, options);
}

} // namespace harvina
