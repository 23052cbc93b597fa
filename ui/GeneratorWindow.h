#pragma once

#include "ui/ControlTag.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace harvina {

// "生成搜索引擎网址列表": turns a keyword list into search-engine result-page
// addresses. Owned by the main window, not modal; its controls (and the last
// keyword list, kept in the tag of its button) persist in their own section.
class GeneratorWindow : public QWidget {
public:
    // Receives generated addresses for the main window's list ("\n" lines).
    using AppendToList = std::function<void(const QString& lines)>;

    // With `appendToList`, the result dialog offers a button that hands the
    // addresses over.
    GeneratorWindow(QWidget* owner, PersistControls persist, AppendToList appendToList = {});

    // The click handler of "按钮生成".
    void GenerateSearchUrls();

    [[nodiscard]] QPushButton& GenerateButton() { return generate_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PersistControls persist_;
    AppendToList appendToList_;
    QLabel engines_;
    QCheckBox baidu_;
    QCheckBox sogou_;
    QCheckBox so360_;
    QPushButton generate_;
    QLabel pagesLabel_;
    QLineEdit pages_;
};

} // namespace harvina
