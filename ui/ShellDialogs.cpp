/*
 * Provides the real ShellDialogs through QFileDialog and QDesktopServices, plus a process-wide
 * hook for replacing it. ActiveShellDialogs returns the installed object when one is set and
 * otherwise a single static Qt instance. SetShellDialogs stores only the pointer, so the caller
 * must keep its object alive while it is installed.
 */
#include "ui/ShellDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace harvina {
namespace {

class QtShellDialogs final : public ShellDialogs {
public:
    QStringList PickOpenFiles(QWidget* owner, const QString& title, const QString& filter,
                              const QString& folder) override
    {
        return QFileDialog::getOpenFileNames(owner, title, folder, filter);
    }

    QString ChooseFolder(const QString& title, const QString& preselected) override
    {
        // Unlike PickOpenFiles, no owner widget is passed to the folder dialog.
        return QFileDialog::getExistingDirectory(nullptr, title, preselected, QFileDialog::ShowDirsOnly);
    }

    bool OpenFolder(const QString& path) override
    {
        // Hands the folder to the desktop's opener as an argument: no shell, no quoting.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    bool OpenFile(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

QtShellDialogs& QtDialogs()
{
    static QtShellDialogs dialogs;
    return dialogs;
}

// Not owned; null means the static Qt implementation is used.
ShellDialogs* g_installed = nullptr;

} // namespace

ShellDialogs& ActiveShellDialogs()
{
    return g_installed ? *g_installed : QtDialogs();
}

void SetShellDialogs(ShellDialogs* dialogs)
{
    g_installed = dialogs;
}

} // namespace harvina
