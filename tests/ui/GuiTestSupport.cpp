/*
 * Provides shared GUI test support. A gtest global environment creates one offscreen QApplication
 * together with QtChineseTexts. The fake message boxes and shell dialogs record each call and
 * return answers preset by the test. DialogScript polls for the current TextDialog on a timer and
 * runs one scripted step per newly shown dialog. The timer also fires inside a modal dialog's own
 * event loop, which lets a test click a button that opens dialogs.
 */
#include "tests/ui/GuiTestSupport.h"

#include "ui/QtChineseTexts.h"
#include "ui/TextDialog.h"
#include "platform/Charset.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace harvina {
namespace {

// One QApplication for the whole test program, on the main thread.
class QtEnvironment final : public testing::Environment {
public:
    void SetUp() override
    {
        // This must be set before the QApplication is built for the offscreen platform to be
        // chosen, so the tests need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are members
        // rather than locals.
        app_ = std::make_unique<QApplication>(argc_, argv_);
        // As in the program: Qt's own buttons and dialogs speak Chinese.
        qtTexts_ = std::make_unique<QtChineseTexts>();
    }
    void TearDown() override
    {
        // The Qt texts are released before the application they belong to.
        qtTexts_.reset();
        app_.reset();
    }

private:
    int argc_ = 1;
    // argv needs writable storage, so the name is a char array instead of a string literal.
    char name_[16] = "harvina-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QtChineseTexts> qtTexts_;
};

// gtest takes ownership of the environment, and registering it during static initialisation runs
// SetUp before any test.
[[maybe_unused]] testing::Environment* const g_qt = testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr int kPollMs = 2;
// 2500 polls of 2 ms make about five seconds.
constexpr int kStuckPolls = 2500; // about five seconds

} // namespace

void FakeMessageBoxes::Inform(QWidget*, const QString& title, const QString& text)
{
    informed.push_back({title, text});
}

void FakeMessageBoxes::Notify(QWidget* owner, const QString& title, const QString& text)
{
    // Notify records like Inform, with the default icon and modality.
    Inform(owner, title, text);
}

void FakeMessageBoxes::Show(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon,
                            BoxModality modality)
{
    informed.push_back({title, text, icon, modality});
}

void FakeMessageBoxes::NotifyJobEnd(QWidget*, const JobEndNote& note)
{
    // The note's title and text also go to informed, so checks on informed see job ends too.
    informed.push_back({note.title, note.text});
    jobEnds.push_back(note);
}

bool FakeMessageBoxes::AskYesNo(QWidget*, const QString& title, const QString& text)
{
    asked.push_back({title, text});
    return answerYes;
}

QStringList FakeShellDialogs::PickOpenFiles(QWidget*, const QString& title, const QString& filter,
                                            const QString& folder)
{
    lastTitle = title;
    lastFilter = filter;
    lastFolder = folder;
    if (!wanderTo.isEmpty())
        QDir::setCurrent(wanderTo);
    return filesToPick;
}

QString FakeShellDialogs::ChooseFolder(const QString& title, const QString& preselected)
{
    lastTitle = title;
    lastFolder = preselected;
    return folderToChoose;
}

bool FakeShellDialogs::OpenFolder(const QString& path)
{
    opened.push_back(path);
    return true;
}

bool FakeShellDialogs::OpenFile(const QString& path)
{
    openedFiles.push_back(path);
    return true;
}

DialogScript::DialogScript(std::deque<Step> steps) : steps_(std::move(steps))
{
    // The lambda runs on every timeout, including during the nested loops of modal dialogs.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(kPollMs);
}

DialogScript::~DialogScript() = default;

void DialogScript::Poll()
{
    TextDialog* dialog = TextDialog::Current();
    // While no dialog is showing, the stuck counter restarts.
    if (!dialog || !dialog->isVisible()) {
        idlePolls_ = 0;
        return;
    }
    // A dialog that was already handled, or any dialog once the steps run out, counts towards the
    // stuck limit. When the limit is passed, the dialog is rejected so its modal loop ends. last_
    // is a QPointer that clears when its dialog is destroyed, so a later dialog is never mistaken
    // for it.
    if (dialog == last_.data() || steps_.empty()) {
        if (++idlePolls_ > kStuckPolls) {
            ADD_FAILURE() << "a text dialog stayed open";
            dialog->reject();
        }
        return;
    }
    idlePolls_ = 0;
    last_ = dialog;
    // All bookkeeping is done before the step runs. If the step blocks in a nested event loop,
    // polls in that loop then see the updated state.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    ++ran_;
    step(*dialog);
}

// This is the shared version of the UTF-8 to local text conversion, for expectations on bytes in
// local encoding.
std::string L(const char* utf8)
{
    return LocalText(utf8);
}

} // namespace harvina
