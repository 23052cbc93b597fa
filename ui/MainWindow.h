#pragma once

#include "ui/WindowHost.h"
#include "ui/GeneratorWindow.h"
#include "web/RequestOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include <array>
#include <memory>
#include <string>

namespace harvina {

class SettingsStore;

// "Vortan·Harvina v1.2.1.0": the input list, the options, the save folder, the
// start/stop button and the four-part status bar. Each control's object name
// is its name in the settings; the controls are restored at creation and saved
// when the window closes, in section "主界面". The form's places hold at its
// default size; a FormLayout moves them for other sizes and fonts.
class MainWindow : public QMainWindow {
    // Parents first: members are built in this order and destroyed in reverse.
    QWidget central_;
    QLabel banner_;
    QLabel inputLabel_;
    QLabel saveLabel_;
    QStatusBar status_;

public:
    explicit MainWindow(SettingsStore& settings);
    ~MainWindow() override;

    [[nodiscard]] WindowHost& Host() { return host_; }
    // The generator window, once "生成搜索网址" has opened it.
    [[nodiscard]] GeneratorWindow* Generator() { return generator_.get(); }

    // Handlers, as the controls run them.
    void StartPressed(bool rightButton);
    void ChooseSaveFolder();
    void OpenSaveFolder();
    void PasteInput();
    void OpenGenerator();
    void ApplyEnableRules();
    // Adds lines after the input list's last line, as one step that Ctrl+Z undoes.
    void AppendInputLines(const QString& lines);
    // The start button's caption: the job's state in the program's words, with
    // its access key.
    void SetStartCaption(const QString& caption);
    // "高级选项": the request options of the jobs started from now on, kept in
    // their own settings section.
    void OpenRequestOptions();
    [[nodiscard]] const RequestOptions& Request() const { return request_; }

    // The controls, in the form's order (the host and tests read them).
    QPushButton paste;
    QPushButton import;
    QPushButton generate;
    QPushButton requestOptions; // not stored: its tag is "禁止保存"
    QPlainTextEdit input;
    QCheckBox extractText;
    QCheckBox extractLinks;
    QCheckBox imagesOnly;
    QComboBox threads;
    QCheckBox restrictSuffix;
    QLineEdit suffixes;
    QLineEdit saveFolder;
    QPushButton openFolder; // sits on the save folder box, so comes after it
    QPushButton start;
    // A line under the start button: pages done, failures, elapsed time.
    QLabel progress;
    std::array<QLabel, 4> statusParts;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void LayOutForm();
    void ConnectKeys();
    void FitStatusBar();
    void Persist(QWidget& window, bool restore, const std::string& section);

    SettingsStore& settings_;
    RequestOptions request_;
    QShortcut startKey_;
    QShortcut startKeypadKey_;
    WindowHost host_;
    std::unique_ptr<GeneratorWindow> generator_;
};

// The form's default save folder on this platform: "域名提取结果" in the home folder.
[[nodiscard]] QString DefaultSaveFolder();

} // namespace harvina
