#include "ui/QtChineseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace harvina {

QtChineseTexts::QtChineseTexts()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The dialogs also format dates and sizes as the interface's language does.
    QLocale::setDefault(chinese);
    loaded_ = translator_.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtChineseTexts::~QtChineseTexts()
{
    if (loaded_)
        QCoreApplication::removeTranslator(&translator_);
}

} // namespace harvina
