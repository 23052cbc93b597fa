#pragma once

#include <QMessageBox>
#include <QString>

#include <vector>

class QWidget;

namespace harvina {

// How much of the desktop a box blocks until it is dismissed: the program's own
// windows (task), or everything (system). Qt has no system-wide modality; the Qt
// boxes show a system-modal box application-modal and above all other windows,
// the nearest it offers.
enum class BoxModality { Task, System };

// A page of a job that gave no usable response, and why, as the window words it.
struct FailedPageRow {
    QString address;
    QString reason;
};

// What the box at the end of a job shows: the message, the result file (with
// buttons that open it and its folder) and the pages that failed, if known.
struct JobEndNote {
    QString title;
    QString text;
    QString resultPath;
    std::vector<FailedPageRow> failures;
};

// Every message box of the program goes through this interface, so a test can
// answer it without a modal box blocking the run.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Information icon, one OK button; returns when dismissed.
    virtual void Inform(QWidget* owner, const QString& title, const QString& text) = 0;
    // The same box, modal to the application, but returning at once: the
    // event loop goes on (no nested loop) while it is shown.
    virtual void Notify(QWidget* owner, const QString& title, const QString& text) = 0;
    // The given icon (NoIcon for none), one OK button; returns when dismissed.
    virtual void Show(QWidget* owner, const QString& title, const QString& text, QMessageBox::Icon icon,
                      BoxModality modality) = 0;
    // The box at the end of a job; like Notify, it returns at once.
    virtual void NotifyJobEnd(QWidget* owner, const JobEndNote& note) = 0;
    // Information icon, Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& title, const QString& text) = 0;
};

// The boxes in use: Qt's own unless a test installed others.
[[nodiscard]] MessageBoxes& ActiveMessageBoxes();
// Not owned; null restores Qt's boxes.
void SetMessageBoxes(MessageBoxes* boxes);

// Titles the program's boxes carry.
[[nodiscard]] QString InformationTitle(); // "信息："
[[nodiscard]] QString VortanTitle();      // "Vortan："

} // namespace harvina
