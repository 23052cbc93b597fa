#pragma once

#include <QIcon>

namespace harvina {

// The program's icon from its PNG files in share/icons/hicolor beside the
// program's bin folder (installed, or the build folder's copy), else from the
// desktop's icon theme.
[[nodiscard]] QIcon ProgramIcon();

} // namespace harvina
