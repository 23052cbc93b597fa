/*
 * Adds or removes the trailing "(&X)" access-key mark on a caption.
 */
#include "ui/AccessKey.h"

namespace harvina {

QString WithAccessKey(const QString& caption, char key)
{
    return caption + QStringLiteral("(&") + QLatin1Char(key) + QLatin1Char(')');
}

QString WithoutAccessKey(const QString& shown)
{
    constexpr int kMarkLength = 4; // "(&X)"
    // Only the exact four-character shape at the end counts, with any character as X; "粘贴(&V)"
    // gives "粘贴".
    if (shown.size() >= kMarkLength && shown.endsWith(QLatin1Char(')')) &&
        shown.mid(shown.size() - kMarkLength, 2) == QStringLiteral("(&"))
        return shown.left(shown.size() - kMarkLength);
    return shown;
}

} // namespace harvina
