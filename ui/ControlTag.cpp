/*
 * Keeps a control's tag as a dynamic Qt property; a control that never had one reads as an empty
 * string.
 */
#include "ui/ControlTag.h"

#include <QVariant>
#include <QWidget>

namespace harvina {
namespace {
constexpr const char* kTagProperty = "harvinaTag";
}

QString ControlTag(const QWidget& control)
{
    return control.property(kTagProperty).toString();
}

void SetControlTag(QWidget& control, const QString& tag)
{
    control.setProperty(kTagProperty, tag);
}

} // namespace harvina
