#pragma once

#include <QTranslator>

namespace harvina {

// Qt's own texts in Chinese: the standard buttons ("确定", "是", "否"), the
// file and folder dialogs and the edit menus, to match the program's Chinese
// interface whatever the system's language. Installed while the object lives.
class QtChineseTexts {
public:
    QtChineseTexts();
    ~QtChineseTexts();
    QtChineseTexts(const QtChineseTexts&) = delete;
    QtChineseTexts& operator=(const QtChineseTexts&) = delete;

    // False when Qt's translation files are not installed.
    [[nodiscard]] bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

} // namespace harvina
