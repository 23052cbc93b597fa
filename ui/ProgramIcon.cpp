/*
 * Adds the PNG of each listed size that exists, so Qt can pick the nearest size; a missing size is
 * skipped, and the theme lookup runs only when no file was found at all.
 */
#include "ui/ProgramIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace harvina {

QIcon ProgramIcon()
{
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    const QDir icons(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor"));
    QIcon icon;
    for (const int size : kSizes) {
        const QString file = icons.filePath(QStringLiteral("%1x%1/apps/harvina.png").arg(size));
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("harvina")) : icon;
}

} // namespace harvina
