#pragma once

#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace harvina {

// The box at the end of a job: the completion message with the result file's
// path, buttons that open the file and its folder, the list of failed pages
// when there are any, and OK.
class JobEndDialog : public QDialog {
public:
    explicit JobEndDialog(JobEndNote note, QWidget* owner = nullptr);

    [[nodiscard]] QLabel& Message() { return message_; }
    [[nodiscard]] QPushButton& OpenFileButton() { return openFile_; }
    [[nodiscard]] QPushButton& OpenFolderButton() { return openFolder_; }
    [[nodiscard]] QPushButton& FailuresButton() { return failures_; }
    [[nodiscard]] QPushButton& OkButton() { return ok_; }

private:
    void OpenResult(bool folder);
    void ShowFailures();

    JobEndNote note_;
    QLabel icon_;
    QLabel message_;
    QPushButton openFile_;
    QPushButton openFolder_;
    QPushButton failures_;
    QPushButton ok_;
};

} // namespace harvina
