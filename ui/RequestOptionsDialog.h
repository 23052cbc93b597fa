#pragma once

#include "web/RequestOptions.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace harvina {

// "高级选项": how the pages of the next jobs are fetched (proxy, browser
// identity, extra headers, time limit, retries, pace, page size cap). OK checks
// the options and keeps the dialog open, saying what is wrong, until they pass.
class RequestOptionsDialog : public QDialog {
public:
    RequestOptionsDialog(const RequestOptions& options, QWidget* owner = nullptr);

    // The options as the dialog shows them (valid once OK has closed it).
    [[nodiscard]] RequestOptions Options() const;

    QLineEdit proxy;
    QCheckBox environmentProxy;
    QLineEdit userAgent;
    QPlainTextEdit headers;
    QDoubleSpinBox timeoutSeconds;
    QSpinBox retries;
    QDoubleSpinBox pagesPerSecond;
    QSpinBox maxBodyMiB;
    QPushButton defaults;
    QPushButton ok;
    QPushButton cancel;

private:
    void Show(const RequestOptions& options);
    void TryAccept();

    RequestOptions given_; // what the fields do not show is kept as it was
};

// What is wrong with the options, in the window's words.
[[nodiscard]] QString RequestOptionProblem(const RequestOptionsCheck& check);

} // namespace harvina
