#pragma once

#include "settings/SettingsHost.h"

namespace harvina {

// The settings store's host in the desktop program: it pumps Qt's events and
// words the store's problems in the program's message boxes.
class QtSettingsHost final : public SettingsHost {
public:
    void ProcessPendingEvents() override;
    void ReportProblem(const SettingsProblemReport& report) override;
};

} // namespace harvina
