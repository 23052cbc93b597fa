#include "ui/QtSettingsHost.h"

#include "ui/MessageBoxes.h"
#include "ui/WidgetText.h"

#include <QCoreApplication>

namespace harvina {

void QtSettingsHost::ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

void QtSettingsHost::ReportProblem(const SettingsProblemReport& report)
{
    switch (report.problem) {
    case SettingsProblem::RunawaySection:
        // The warning as Windows shows it with flags 48 + 4096 (exclamation icon,
        // OK, system-modal): Qt's Warning icon, and BoxModality::System for the
        // modality Qt lacks. Then the whole settings text, so the user can keep
        // what may not have been saved: no icon, OK, modal to the program.
        ActiveMessageBoxes().Show(nullptr, VortanTitle(),
                                    QStringLiteral("配置模块出现意外，可能导致无法正常保存！详情请咨询Vortan。"),
                                    QMessageBox::Warning, BoxModality::System);
        ActiveMessageBoxes().Show(nullptr, InformationTitle(), ToWidgetText(report.settingsText),
                                    QMessageBox::NoIcon, BoxModality::Task);
        return;
    }
}

} // namespace harvina
