#include "ui/DesktopProgram.h"

#include "platform/Charset.h"
#include "settings/InitApplication.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/QtChineseTexts.h"
#include "ui/QtSettingsHost.h"

#include <QApplication>

namespace harvina {

int RunDesktopProgram(int argc, char** argv)
{
    // Every Qt object below needs this application object to exist first.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harvina"));
    QApplication::setDesktopFileName(QStringLiteral("harvina"));
    QApplication::setWindowIcon(ProgramIcon());
    // Lives for the whole run, until after the event loop ends.
    const QtChineseTexts qtTexts;

    SettingsStore& settings = GlobalSettingsStore();
    (void)OpenApplicationSettings(LocalText("Vortan·Harvina"));
    QtSettingsHost settingsHost;
    // The host is attached before the window is built, so the window's settings calls reach it.
    settings.SetHost(&settingsHost);

    int result = 0;
    {
        // The block ends the window's life before the host is detached and destroyed, so anything
        // the window does with the settings while closing still has a host.
        MainWindow window(settings);
        window.show();
        result = QApplication::exec();
    }
    settings.SetHost(nullptr);
    return result;
}

} // namespace harvina
