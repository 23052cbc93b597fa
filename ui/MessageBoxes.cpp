/*
 * Implements the message-box interface with Qt's boxes and keeps one process-wide slot where a
 * test can install its own. ActiveMessageBoxes returns the installed one if set, otherwise a
 * single static Qt implementation. The blocking methods (Inform, Show, AskYesNo) run a stack box
 * through exec, which spins a nested event loop until the box is dismissed. Notify and
 * NotifyJobEnd instead put a box on the heap, open it and return at once.
 */
#include "ui/MessageBoxes.h"

#include "ui/JobEndDialog.h"

#include <QMessageBox>

namespace harvina {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    void Inform(QWidget* owner, const QString& title, const QString& text) override
    {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }

    void Notify(QWidget* owner, const QString& title, const QString& text) override
    {
        auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
        // The box outlives this call, so it deletes itself when closed; without the flag it would
        // stay allocated until its owner goes, or for good with a null owner.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->open();
    }

    void NotifyJobEnd(QWidget* owner, const JobEndNote& note) override
    {
        auto* box = new JobEndDialog(note, owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->open();
    }

    void Show(QWidget* owner, const QString& title, const QString& text, QMessageBox::Icon icon,
              BoxModality modality) override
    {
        QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
        box.setWindowModality(Qt::ApplicationModal);
        // Qt has no system modality, so System differs from Task only by keeping the box above
        // other windows.
        if (modality == BoxModality::System)
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    }

    bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override
    {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, owner);
        box.setWindowModality(Qt::ApplicationModal);
        return box.exec() == QMessageBox::Yes;
    }
};

QtMessageBoxes& QtBoxes()
{
    // Built on first use and shared by every caller that has no installed replacement.
    static QtMessageBoxes boxes;
    return boxes;
}

MessageBoxes* g_installed = nullptr;

} // namespace

MessageBoxes& ActiveMessageBoxes()
{
    return g_installed ? *g_installed : QtBoxes();
}

void SetMessageBoxes(MessageBoxes* boxes)
{
    g_installed = boxes;
}

QString InformationTitle()
{
    return QStringLiteral("信息：");
}

QString VortanTitle()
{
    return QStringLiteral("Vortan：");
}

} // namespace harvina
