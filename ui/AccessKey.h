#pragma once

#include <QString>

namespace harvina {

// A caption with its access key the way Chinese desktop programs show it,
// after the words: "粘贴" and 'V' give "粘贴(&V)", drawn as 粘贴(V) with the V
// underlined and pressed with Alt+V.
[[nodiscard]] QString WithAccessKey(const QString& caption, char key);

// The caption's own words: without a trailing "(&X)".
[[nodiscard]] QString WithoutAccessKey(const QString& shown);

} // namespace harvina
