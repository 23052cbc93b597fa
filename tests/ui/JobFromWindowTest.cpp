/*
 * Runs whole extraction jobs through MainWindow against a local HTTP server. PageServer serves
 * numbered pages, each holding one domain in its text and one in a link. The fixture opens a disk
 * settings store in a temporary folder and shows the window. Each test fills the input, presses
 * start, and then pumps the Qt event loop until the host says no job is running. The checks read
 * the result files, the notes recorded by the fake message boxes, the progress and status texts,
 * and the settings file. The stop, close and right-press tests need the server's per-page delay so
 * they can catch a job while it is still running.
 */
#include "ui/MainWindow.h"
#include "ui/RequestOptionsDialog.h"

#include "ui/AccessKey.h"
#include "platform/Charset.h"
#include "settings/SettingsStore.h"
#include "tests/ui/GuiTestSupport.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace harvina {
namespace {

// Pages /p/N on 127.0.0.1: one domain in the text, one in a link, a title.
class PageServer {
public:
    // The delay holds back every answer, so the tests have time to press stop or close while pages
    // are still being fetched.
    explicit PageServer(std::chrono::milliseconds delay = {}) : delay_(delay)
    {
        // The pattern captures the page number, and matches[1] puts it into the title and both
        // domains: /p/2 gives AB-2.cn in the text and link-2.example.net in the link.
        server_.Get(R"(/p/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            // Counted when the request arrives, before the delay, so a page the job began still
            // counts even if it was stopped meanwhile.
            ++hits;
            {
                // The handler runs on the server's threads while the test reads these strings from
                // its own thread, so both sides take the lock.
                std::lock_guard lock(seenMutex_);
                userAgent_ = request.get_header_value("User-Agent");
                testHeader_ = request.get_header_value("X-Test");
            }
            std::this_thread::sleep_for(delay_);
            const std::string n = request.matches[1];
            response.set_content("<html><head><title>页面" + n + "</title></head><body>AB-" + n +
                                     ".cn <a href=\"http://link-" + n + ".example.net/x\">l</a></body></html>",
                                 "text/html; charset=utf-8");
        });
        // Binding first fixes the port before listening starts, so Pages can build addresses at
        // once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop is called, so it runs on a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the accept loop runs would be lost and the join would hang.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PageServer()
    {
        // stop makes listen_after_bind return, and only after that can the join finish.
        server_.stop();
        thread_.join();
    }

    [[nodiscard]] QString Pages(int count) const
    {
        QStringList lines;
        for (int n = 1; n <= count; ++n)
            lines << QStringLiteral("http://127.0.0.1:%1/p/%2").arg(port_).arg(n);
        return lines.join('\n');
    }

    // Atomic because server threads increment it while the test thread reads it.
    std::atomic<int> hits{0};
    // Returns copies of both headers from the most recent request, taken under the lock.
    [[nodiscard]] std::pair<std::string, std::string> LastAgentAndTestHeader() const
    {
        std::lock_guard lock(seenMutex_);
        return {userAgent_, testHeader_};
    }

private:
    mutable std::mutex seenMutex_;
    std::string userAgent_;
    std::string testHeader_;
    httplib::Server server_;
    std::chrono::milliseconds delay_;
    int port_ = 0;
    std::thread thread_;
};

class JobFromWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Settings go to s.ini inside the temporary folder.
        ASSERT_TRUE(store_.OpenFile(LocalPath(dir_.filePath("s.ini").toStdString()), StorageMode::Disk));
        window_ = std::make_unique<MainWindow>(store_);
        // Two folder levels that do not exist yet; a job's result file lands in them, so the first
        // job has to create both.
        window_->saveFolder.setText(dir_.filePath(QStringLiteral("结果/子")));
        window_->show();
    }

    // Every line of every result file, in file order.
    [[nodiscard]] QStringList ResultLines() const
    {
        // Files are read in name order and lines are kept in file order, so tests that need no
        // order sort the result.
        QStringList lines;
        const QDir folder(window_->saveFolder.text());
        for (const QString& name : folder.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            // EXPECT rather than ASSERT, because gtest's ASSERT can only return from a function
            // that returns void.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Each non-empty result file has to end in CRLF, so no line is left half written.
            EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
            // Splitting on '\n' leaves a '\r' on every line, and chopped(1) removes it; Latin-1 is
            // enough because the expected domains are ASCII.
            for (const QByteArray& line : bytes.split('\n'))
                if (!line.isEmpty())
                    lines << QString::fromLatin1(line.chopped(1));
        }
        return lines;
    }

    // The job runs on its own threads; the window's end of it arrives as queued
    // calls. Returns false when it did not end within the time given.
    bool WaitForJobEnd(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Polls the host's running flag and handles events for up to 10 ms on each turn, so the
        // queued end-of-job calls can arrive.
        while (window_->Host().JobRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // One more pass handles what was queued after the flag dropped, such as the completion
        // notes the tests then read.
        QCoreApplication::processEvents();
        return true;
    }

    // Dereferences LastReport without a check, so call it only after a job has ended.
    [[nodiscard]] const JobReport& Report() { return *window_->Host().LastReport(); }

    QTemporaryDir dir_;
    SettingsStore store_;
    FakeMessageBoxes boxes_;
    // Declared last so it is destroyed first, while the store it was built on and the fake boxes
    // still exist.
    std::unique_ptr<MainWindow> window_;
};

// Records every caption the start button shows while the job runs.
class CaptionWatch {
public:
    // The 1 ms timer only fires while the event loop runs, as it does inside WaitForJobEnd, so a
    // caption that comes and goes between samples is missed.
    explicit CaptionWatch(QPushButton& button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, &button] {
            // Only a change is recorded, so a caption that stays on for many samples appears once.
            if (seen.isEmpty() || seen.back() != WithoutAccessKey(button.text()))
                seen << WithoutAccessKey(button.text());
        });
        timer_.start(1);
    }
    QStringList seen;

private:
    QTimer timer_;
};

TEST_F(JobFromWindowTest, WholeJobFromTheStartButton)
{
    // The 60 ms per page keeps the job running after the click returns.
    PageServer server(std::chrono::milliseconds(60));
    // The trailing blank lines are not fetched; the three hits below show that.
    window_->input.setPlainText(server.Pages(3) + "\n\n");
    // Index 1 is the second entry, "使用 2 个线程提取", so two workers run.
    window_->threads.setCurrentIndex(1);
    CaptionWatch captions(window_->start);

    window_->start.click();
    EXPECT_EQ(WithoutAccessKey(window_->start.text()), "停止提取") << "the click returns at once, the job runs on";
    ASSERT_TRUE(WaitForJobEnd());

    EXPECT_EQ(server.hits, 3);
    EXPECT_EQ(WithoutAccessKey(window_->start.text()), "开始提取");
    EXPECT_TRUE(captions.seen.contains("停止提取"));
    // The stopping caption shows even though nobody pressed stop, so a job that runs to its end
    // also passes through that state.
    EXPECT_TRUE(captions.seen.contains("正在停止"));
    // A left click starts on the first path.
    EXPECT_FALSE(window_->Host().SecondPathUsed());

    ASSERT_EQ(boxes_.informed.size(), 1u);
    EXPECT_EQ(boxes_.informed[0].title, "信息：");
    // Six is 3 pages times one text domain and one link domain each.
    EXPECT_TRUE(boxes_.informed[0].text.startsWith("提取完成，已提取 6 个域名！")) << boxes_.informed[0].text.toStdString();

    QStringList lines = ResultLines();
    lines.sort();
    // The page text holds AB-1.cn, but the file holds ab-1.cn, so domains are written in lower
    // case.
    EXPECT_EQ(lines, (QStringList{"ab-1.cn", "ab-2.cn", "ab-3.cn", "link-1.example.net", "link-2.example.net",
                                  "link-3.example.net"}));

    // The completion box adds the result file, which it can open.
    ASSERT_EQ(boxes_.jobEnds.size(), 1u);
    const JobEndNote& end = boxes_.jobEnds[0];
    // The report's path goes through Utf8Text so it can be compared with the Qt strings of the
    // note.
    const QString resultPath = QString::fromStdString(Utf8Text(Report().resultPath));
    EXPECT_TRUE(QFile::exists(end.resultPath));
    EXPECT_EQ(end.resultPath, resultPath);
    EXPECT_TRUE(end.text.endsWith("\n结果文件：" + resultPath)) << end.text.toStdString();
    EXPECT_FALSE(end.text.contains("停止"));
    // Beside the status bar: pages done of the known total, failures, time.
    EXPECT_TRUE(window_->progress.text().startsWith("已完成 3/3 页，失败 0 页，用时 ")) << window_->progress.text().toStdString();

    EXPECT_EQ(window_->statusParts[0].text(), "第 3 个");
    // Once the job has ended, the thread count shown drops to zero.
    EXPECT_EQ(window_->statusParts[1].text(), "0 个线程");
    EXPECT_EQ(window_->statusParts[2].text(), "已提取 6 个域名");
    EXPECT_TRUE(window_->statusParts[3].text().contains("页面")) << window_->statusParts[3].text().toStdString();
}

TEST_F(JobFromWindowTest, WorkersSeeTheCheckBoxesAsSet)
{
    PageServer server;
    window_->input.setPlainText(server.Pages(2));
    // Extracting text is checked by default, so this click unchecks it; the workers then collect
    // only the link domains.
    window_->extractText.click();
    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());
    QStringList lines = ResultLines();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"link-1.example.net", "link-2.example.net"}));
}

TEST_F(JobFromWindowTest, SecondPressStopsTheJob)
{
    PageServer server(std::chrono::milliseconds(80));
    window_->input.setPlainText(server.Pages(10));
    // Index 0 means one thread, so the 10 pages are fetched one by one with 80 ms each, and the
    // press at 120 ms comes while page 2 is under way.
    window_->threads.setCurrentIndex(0);
    bool pressedWhileRunning = false;
    // The single shot fires inside WaitForJobEnd's event processing; it records the caption and
    // then sends the second click.
    QTimer::singleShot(120, [&] {
        pressedWhileRunning = WithoutAccessKey(window_->start.text()) == "停止提取";
        window_->start.click();
    });

    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());

    EXPECT_TRUE(pressedWhileRunning);
    EXPECT_LT(server.hits, 10);
    EXPECT_GE(server.hits, 1);
    // Each page a worker started reached the server and none began later, so the report's start
    // count matches the server's hits.
    EXPECT_EQ(Report().pagesStarted, server.hits) << "no worker starts after the request";
    EXPECT_TRUE(Report().stopped);
    EXPECT_EQ(WithoutAccessKey(window_->start.text()), "开始提取");
    ASSERT_EQ(boxes_.informed.size(), 1u) << "one completion message, from the job itself";
    EXPECT_TRUE(boxes_.informed[0].text.startsWith(
        QStringLiteral("提取完成，已提取 %1 个域名！").arg(Report().domains)));
    EXPECT_TRUE(boxes_.informed[0].text.contains("\n提取已按要求停止，停止后没有再开始新的网页。\n结果文件："))
        << "a stopped job says so";
    EXPECT_TRUE(window_->progress.text().endsWith("，已停止")) << window_->progress.text().toStdString();
}

TEST_F(JobFromWindowTest, ProgressCountsFailuresAndTheTotalOnlyWhenKnown)
{
    PageServer server;
    // Nothing listens on the port of a listener that was closed again.
    window_->input.setPlainText(server.Pages(2) + "\nhttp://127.0.0.1:1/gone");
    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());
    // The failed page counts among the 3 done and also as 1 failure.
    EXPECT_TRUE(window_->progress.text().startsWith("已完成 3/3 页，失败 1 页，用时 ")) << window_->progress.text().toStdString();
    // The completion box can list the failed page and why.
    ASSERT_EQ(boxes_.jobEnds.size(), 1u);
    ASSERT_EQ(boxes_.jobEnds[0].failures.size(), 1u);
    EXPECT_EQ(boxes_.jobEnds[0].failures[0].address, "http://127.0.0.1:1/gone");
    EXPECT_EQ(boxes_.jobEnds[0].failures[0].reason, "无法连接");

    QFile list(dir_.filePath("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(server.Pages(2).toUtf8());
    list.close();
    // The input is now the path of a list file that holds the two addresses.
    window_->input.setPlainText(list.fileName());
    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());
    // Without a total there is no "/N", so "已完成 2 页" comes directly before the failures.
    EXPECT_TRUE(window_->progress.text().startsWith("已完成 2 页，失败 0 页，")) << "a list file's length is not known ahead";
}

TEST_F(JobFromWindowTest, ResultFileThatCannotBeCreatedIsReported)
{
    // A plain file where the save folder's parent has to go, so plain-file/sub can never be
    // created.
    QFile blocker(dir_.filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PageServer server;
    window_->input.setPlainText(server.Pages(1));
    window_->saveFolder.setText(dir_.filePath("plain-file/sub"));
    window_->start.click();
    // Checked right after the click: the start is turned down at once and no job is left running.
    EXPECT_FALSE(window_->Host().JobRunning());
    // Events are handled first, so even calls queued by the click have had their chance to fetch.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.hits, 0) << "no job without a result file";
    EXPECT_EQ(WithoutAccessKey(window_->start.text()), "开始提取");
    ASSERT_EQ(boxes_.informed.size(), 1u);
    EXPECT_EQ(boxes_.informed[0].title, "信息：");
    EXPECT_TRUE(boxes_.informed[0].text.startsWith("无法创建结果文件：")) << boxes_.informed[0].text.toStdString();
}

TEST_F(JobFromWindowTest, ClosingDuringAJobStopsItCleanly)
{
    PageServer server(std::chrono::milliseconds(80));
    window_->input.setPlainText(server.Pages(30));
    window_->threads.setCurrentIndex(0);
    window_->start.click();
    // Waits without a deadline until two pages have been requested, so the close comes in the
    // middle of the job.
    while (server.hits < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The fake box answers yes here, since the job is gone afterwards; the close only returns once
    // the job has ended.
    window_->close();
    ASSERT_EQ(boxes_.asked.size(), 1u) << "closing during a job asks first";
    EXPECT_EQ(boxes_.asked[0].text, "正在提取，是否停止提取并关闭窗口？\n已写入结果文件的域名会保留。");
    EXPECT_FALSE(window_->Host().JobRunning()) << "the job has ended with the window";
    EXPECT_LT(server.hits, 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes_.informed.empty()) << "no completion message for a window that is gone";

    QFile settings(dir_.filePath("s.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Closing saves the input box, which starts with the server's address.
    EXPECT_TRUE(settings.readAll().contains(QByteArray::fromStdString(L("\r\n编辑框输入=http://127.0.0.1:"))));
    // Every domain of the pages parsed before the close is in the file, whole.
    const QStringList lines = ResultLines();
    EXPECT_GE(lines.size(), 2);
    // Each line is a whole domain; a line cut short would fail to start with either prefix.
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("ab-") || line.startsWith("link-")) << line.toStdString();
}

// "高级选项": checked before they are taken, kept in their own section, sent
// with the next job's requests, there again after a restart.
TEST_F(JobFromWindowTest, RequestOptionsAreCheckedKeptAndUsed)
{
    window_->requestOptions.click();
    auto* dialog = window_->findChild<RequestOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog starts with the default options before anything is typed.
    EXPECT_EQ(dialog->timeoutSeconds.value(), 60.0) << "the defaults";
    EXPECT_EQ(dialog->retries.value(), 0);
    EXPECT_EQ(dialog->pagesPerSecond.text(), "不限");
    EXPECT_EQ(dialog->maxBodyMiB.value(), 64);

    // An ftp scheme is not an accepted proxy, so OK has to be turned down.
    dialog->proxy.setText(QStringLiteral("ftp://proxy.invalid"));
    dialog->headers.setPlainText(QStringLiteral("X-Test: 1"));
    dialog->userAgent.setText(QStringLiteral("HarvinaTest/1"));
    dialog->ok.click();
    ASSERT_EQ(boxes_.informed.size(), 1u);
    EXPECT_EQ(boxes_.informed[0].text, "代理服务器只能是 http、https、socks5 或 socks5h 开头的地址。");
    EXPECT_TRUE(dialog->isVisible()) << "nothing is lost: the dialog stays for a fix";
    // While the dialog is turned down, none of its fields reach the window's request options.
    EXPECT_TRUE(window_->Request().userAgent.empty());

    dialog->proxy.clear();
    dialog->retries.setValue(2);
    dialog->ok.click();
    // Pending events are handled before the window's options are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->Request().userAgent, "HarvinaTest/1");
    EXPECT_EQ(window_->Request().headers, std::vector<std::string>{"X-Test: 1"});
    EXPECT_EQ(window_->Request().retries, 2);

    PageServer server;
    window_->input.setPlainText(server.Pages(1));
    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());
    // The job sent the stored browser id and the extra header to the server.
    EXPECT_EQ(server.LastAgentAndTestHeader(), (std::pair<std::string, std::string>{"HarvinaTest/1", "1"}));

    // Closing writes the settings, and the assertions below read them back.
    window_->close();
    QFile file(dir_.filePath("s.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The options sit in a section of their own, and no key for them goes into the main window's
    // section.
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(L("[高级选项]\r\n"))));
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(L("\r\n浏览器标识=HarvinaTest/1\r\n"))));
    EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(L("按钮高级选项")))) << "the main window's keys stay as they were";

    // The fixture's store still holds its file: the next start reads a copy.
    ASSERT_TRUE(QFile::copy(dir_.filePath("s.ini"), dir_.filePath("next.ini")));
    SettingsStore again;
    ASSERT_TRUE(again.OpenFile(LocalPath(dir_.filePath("next.ini").toStdString()), StorageMode::Disk));
    // A window built on the copy shows that the options are read back at start-up.
    MainWindow restarted(again);
    EXPECT_EQ(restarted.Request().userAgent, "HarvinaTest/1");
    EXPECT_EQ(restarted.Request().retries, 2);
}

TEST_F(JobFromWindowTest, NoToTheCloseQuestionKeepsWindowAndJob)
{
    PageServer server(std::chrono::milliseconds(40));
    window_->input.setPlainText(server.Pages(4));
    window_->threads.setCurrentIndex(0);
    window_->start.click();
    // Set only after the start, so the one "no" goes to the close question.
    boxes_.answerYes = false;
    window_->close();
    // Answering no keeps the window open and the job running.
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->Host().JobRunning());
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(server.hits, 4) << "the job ran to its end";
    window_->close();
    // A close after the job has ended asks nothing and hides the window.
    EXPECT_EQ(boxes_.asked.size(), 1u) << "no question once the job has ended";
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(JobFromWindowTest, RightPressStartsOnTheSecondPathAndStopsToo)
{
    PageServer server(std::chrono::milliseconds(80));
    window_->input.setPlainText(server.Pages(10));
    window_->threads.setCurrentIndex(0);
    // Sends only a right-button press, with no release, straight to the start button.
    const auto rightPress = [this] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_->start, &press);
    };
    // A left press starts; the right press during the job is the stop request
    // and switches to the second path at once.
    QTimer::singleShot(120, rightPress);
    window_->start.click();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_LT(server.hits, 10);
    // Stopping with a right press also marks the second path as used.
    EXPECT_TRUE(window_->Host().SecondPathUsed());
    // The stopped job still ends with exactly one completion note.
    ASSERT_EQ(boxes_.informed.size(), 1u);

    // A second server on a new port, with its own hit counter.
    PageServer other;
    window_->input.setPlainText(other.Pages(2));
    // A right press on an idle button starts a new job, this time on the second path.
    rightPress();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(other.hits, 2) << "a right press on an idle button runs a job";
    EXPECT_TRUE(window_->Host().SecondPathUsed());
    // The second job adds a second completion note.
    EXPECT_EQ(boxes_.informed.size(), 2u);
}

} // namespace
} // namespace harvina
