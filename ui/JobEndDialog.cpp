/*
 * Builds the end-of-job box from a JobEndNote: an information icon beside the selectable message,
 * then the action buttons and OK. The two open buttons act on the note's result path, and the
 * failures button opens a FailedPagesDialog over this box.
 */
#include "ui/JobEndDialog.h"

#include "ui/FailedPagesDialog.h"
#include "ui/ShellDialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace harvina {

JobEndDialog::JobEndDialog(JobEndNote note, QWidget* owner)
    : QDialog(owner), note_(std::move(note)), openFile_(QStringLiteral("打开结果文件(&O)")),
      openFolder_(QStringLiteral("打开所在文件夹(&F)")), failures_(QStringLiteral("失败的网页(&L)...")),
      ok_(QStringLiteral("确定"))
{
    setObjectName(QStringLiteral("窗口提取完成"));
    setWindowTitle(note_.title);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_.setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    icon_.setAlignment(Qt::AlignTop);
    message_.setText(note_.text);
    message_.setTextFormat(Qt::PlainText);
    message_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long paths wrap at any character instead of widening the box without end.
    message_.setWordWrap(true);
    message_.setMinimumWidth(360);

    auto* text = new QHBoxLayout;
    text->addWidget(&icon_);
    text->addWidget(&message_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&openFile_);
    buttons->addWidget(&openFolder_);
    buttons->addWidget(&failures_);
    buttons->addStretch(1);
    buttons->addWidget(&ok_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(text);
    column->addSpacing(8);
    column->addLayout(buttons);
    // Fixes the dialog to its layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // With no result path both open buttons stay disabled; the failures button is hidden when the
    // list is empty.
    const bool hasFile = !note_.resultPath.isEmpty();
    openFile_.setEnabled(hasFile);
    openFolder_.setEnabled(hasFile);
    failures_.setVisible(!note_.failures.empty());
    // Only OK is the default, so Enter closes the box instead of pressing whichever other button
    // has focus.
    for (QPushButton* button : {&openFile_, &openFolder_, &failures_})
        button->setAutoDefault(false);
    ok_.setDefault(true);
    ok_.setFocus();

    connect(&openFile_, &QPushButton::clicked, this, [this] { OpenResult(false); });
    connect(&openFolder_, &QPushButton::clicked, this, [this] { OpenResult(true); });
    connect(&failures_, &QPushButton::clicked, this, &JobEndDialog::ShowFailures);
    connect(&ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void JobEndDialog::OpenResult(bool folder)
{
    // absolutePath gives the folder holding the file and absoluteFilePath the file itself, both
    // resolved against the current directory when the path is relative.
    const QFileInfo file(note_.resultPath);
    if (folder)
        ActiveShellDialogs().OpenFolder(file.absolutePath());
    else
        ActiveShellDialogs().OpenFile(file.absoluteFilePath());
}

void JobEndDialog::ShowFailures()
{
    auto* list = new FailedPagesDialog(note_.failures, this);
    // open() shows the list window-modal and returns at once; the attribute deletes it when it is
    // closed.
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->open();
}

} // namespace harvina
