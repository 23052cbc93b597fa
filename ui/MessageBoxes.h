#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace harvina {

// How much of the desktop a box blocks until it is dismissed: the program's own
// windows (task), or everything (system). Qt has no system-wide modality; the Qt
// boxes show a system-modal box application-modal and above all other windows,
// the nearest it offers.
enum class BoxModality { Task, System };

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
