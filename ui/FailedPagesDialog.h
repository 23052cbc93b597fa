#pragma once

#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace harvina {

// The pages of a job that gave no usable response: address and reason, one
// row each, selectable for copying.
class FailedPagesDialog : public QDialog {
public:
    FailedPagesDialog(const std::vector<FailedPageRow>& rows, QWidget* owner = nullptr);

    [[nodiscard]] QTableWidget& Table() { return table_; }

private:
    QTableWidget table_;
    QPushButton close_;
};

} // namespace harvina
