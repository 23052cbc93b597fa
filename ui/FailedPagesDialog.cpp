/*
 * Shows failed pages in a read-only two-column table, address and reason, with a default Close
 * button that accepts the dialog.
 */
#include "ui/FailedPagesDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace harvina {

FailedPagesDialog::FailedPagesDialog(const std::vector<FailedPageRow>& rows, QWidget* owner)
    : QDialog(owner), table_(static_cast<int>(rows.size()), 2), close_(QStringLiteral("关闭(&G)"))
{
    setObjectName(QStringLiteral("窗口失败网页"));
    setWindowTitle(QStringLiteral("未能取得的网页"));
    // The table was created with one row per failure and two columns, so setItem fills existing
    // cells.
    table_.setHorizontalHeaderLabels({QStringLiteral("网址"), QStringLiteral("原因")});
    table_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_.setWordWrap(false);
    table_.verticalHeader()->setVisible(false);
    table_.horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const FailedPageRow& failure = rows[static_cast<std::size_t>(row)];
        // The table takes ownership of each item.
        table_.setItem(row, 0, new QTableWidgetItem(failure.address));
        table_.setItem(row, 1, new QTableWidgetItem(failure.reason));
    }
    // The address column fits its contents and the reason column stretches to the remaining width.
    table_.resizeColumnToContents(0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&close_);
    // The layout on `this` places the member widgets and the button row inside the dialog.
    auto* column = new QVBoxLayout(this);
    column->addWidget(&table_);
    column->addLayout(buttons);
    resize(640, 360);
    close_.setDefault(true);
    // Clicking Close accepts the dialog.
    connect(&close_, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace harvina
