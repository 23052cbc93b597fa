/*
 * Wraps the shell's multi-file open dialog for callers working in local text. Title, filter and
 * folder are converted to the dialog's forms. The chosen paths are joined with CR LF, in native
 * separators and local text, and the current folder is restored unless the caller asks to keep it.
 * ImportAddressFiles feeds that joined string into an input box.
 */
#include "ui/UrlListImport.h"

#include "ui/OpenFileFilter.h"
#include "ui/ShellDialogs.h"
#include "ui/WidgetText.h"
#include "platform/Charset.h"

#include <QDir>
#include <QPlainTextEdit>

namespace harvina {

std::string PickOpenFiles(QWidget* owner, const std::string& title, const std::string& filter,
                          const std::string& initialFolder, bool keepCurrentFolder)
{
    // Captured before the dialog opens; it is both the default starting folder and the folder
    // restored afterwards.
    const QString remembered = QDir::currentPath();
    const QString folder = initialFolder.empty() ? remembered : QString::fromStdString(NativePath(initialFolder));
    const QStringList paths =
        ActiveShellDialogs().PickOpenFiles(owner, QString::fromStdString(Utf8Text(title)),
                                           QString::fromStdString(OpenFileFilter(Utf8Text(filter))), folder);
    if (paths.isEmpty())
        return {};

    std::string joined;
    for (const QString& path : paths) {
        if (!joined.empty())
            joined += "\r\n";
        // Each path is converted to native separators, then to local text, before it is joined.
        joined += LocalPath(QDir::toNativeSeparators(path).toStdString());
    }
    if (!keepCurrentFolder)
        QDir::setCurrent(remembered);
    return joined;
}

void ImportAddressFiles(QPlainTextEdit& inputBox)
{
    static const std::string kTitle = LocalText("导入");
    const std::string chosen = PickOpenFiles(nullptr, kTitle, "*.*");
    if (chosen.empty())
        return;
    const QString lines = ToWidgetText(chosen);
    // ToWidgetText turns the CR LF joins into LF. A box already holding "a" receives "\n" first,
    // so the first path starts on its own line.
    AppendToEnd(inputBox, inputBox.document()->isEmpty() ? lines : QStringLiteral("\n") + lines);
}

} // namespace harvina
