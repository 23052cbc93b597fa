// Writes PNG pictures of the program's windows for the README: the main window
// after a real job against a loopback site (at its default size, shrunk,
// enlarged and with a 15 pt font), the box at the end of the job, the request
// options, the generator window, and the text editor dialog in both modes. Run
// under a display (scripts/screenshots.sh).
#include "ui/JobEndDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtChineseTexts.h"
#include "ui/RequestOptionsDialog.h"
#include "web/SearchUrls.h"
#include "ui/TextDialog.h"
#include "platform/Charset.h"
#include "settings/SettingsStore.h"

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace harvina {
namespace {

// Replaces the program's message boxes so nothing modal stops the run: each call only records its
// text in last, the job-end call also keeps the whole note in lastEnd for the end-of-job picture,
// and every yes/no question is answered yes.
class SilentBoxes final : public MessageBoxes {
public:
    void Inform(QWidget*, const QString&, const QString& text) override { last = text; }
    void Notify(QWidget*, const QString&, const QString& text) override { last = text; }
    void Show(QWidget*, const QString&, const QString& text, QMessageBox::Icon, BoxModality) override
    {
        last = text;
    }
    void NotifyJobEnd(QWidget*, const JobEndNote& note) override
    {
        last = note.text;
        lastEnd = note;
    }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return true; }
    QString last;
    JobEndNote lastEnd;
};

// Runs the event loop five times after show and raise so pending show, layout and paint events are
// handled before grab() copies the widget; the result says whether out/name was written.
bool Save(QWidget& widget, const QDir& out, const char* name)
{
    widget.show();
    widget.raise();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString path = out.filePath(QString::fromUtf8(name));
    const bool ok = widget.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toUtf8().constData());
    return ok;
}

int Run(const QDir& out)
{
    httplib::Server site;
    site.Get(R"(/news/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string n = request.matches[1];
        response.set_content("<html><head><title>示例新闻 " + n + "</title></head><body>合作伙伴 WWW.ABBA-" + n +
                                 ".cn <a href=\"http://shop" + n + ".example.com/\">商城</a>"
                                 "<a href=\"https://blog" + n + ".example.net/a\">博客</a></body></html>",
                             "text/html; charset=utf-8");
    });
    // A free loopback port is bound first, so its number is known before the serving thread blocks
    // in listen_after_bind; the wait loop keeps the job from starting before the server accepts.
    const int port = site.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { site.listen_after_bind(); });
    while (!site.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QTemporaryDir dir;
    // Settings go to a file in the temporary folder, not to the user's own settings.
    SettingsStore store;
    store.OpenFile(LocalPath(dir.filePath("s.ini").toStdString()), StorageMode::Disk);
    SilentBoxes boxes;
    // Installed before any window exists, so the job's end and its questions reach boxes instead
    // of real dialogs.
    SetMessageBoxes(&boxes);

    bool ok = true;
    {
        MainWindow window(store);
        QStringList lines;
        for (int n = 1; n <= 4; ++n)
            lines << QStringLiteral("http://127.0.0.1:%1/news/%2").arg(port).arg(n);
        // Port 1 is not the site's port, so the job also meets an address that fails.
        lines << QStringLiteral("http://127.0.0.1:1/gone");
        window.input.setPlainText(lines.join('\n'));
        window.saveFolder.setText(dir.filePath(QStringLiteral("域名提取结果")));
        window.show();
        window.start.click();
        // Polls the event loop in slices of up to 10 ms while the job runs; the pass after it
        // handles what was posted as the job ended.
        while (window.Host().JobRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        std::printf("job: %s\n", boxes.last.toUtf8().constData());
        // The picture shows a folder under the home directory, not the temporary one the job wrote
        // to.
        window.saveFolder.setText(QDir::homePath() + QStringLiteral("/域名提取结果"));
        ok &= Save(window, out, "main-window.png");

        // The end-of-job box as the user sees it, with a path from a home folder.
        JobEndNote end = boxes.lastEnd;
        const QString shownFolder = QDir::homePath() + QStringLiteral("/域名提取结果");
        // The temporary path is swapped in both the message and the result path, so the box
        // matches the main-window picture.
        end.text.replace(dir.filePath(QStringLiteral("域名提取结果")), shownFolder);
        end.resultPath.replace(dir.filePath(QStringLiteral("域名提取结果")), shownFolder);
        JobEndDialog endBox(end, &window);
        ok &= Save(endBox, out, "job-end.png");
        endBox.hide();

        std::printf("least window size: %dx%d\n", window.minimumSizeHint().width(), window.minimumSizeHint().height());
        window.resize(500, 400);
        ok &= Save(window, out, "main-window-500x400.png");
        window.resize(1600, 1000);
        ok &= Save(window, out, "main-window-1600x1000.png");
        window.resize(768, 564);

        RequestOptionsDialog options(window.Request(), &window);
        ok &= Save(options, out, "request-options.png");
        options.hide();

        // Clicking generate brings up the window that Generator() returns.
        window.generate.click();
        ok &= Save(*window.Generator(), out, "generator.png");
        window.Generator()->hide();

        TextDialogRequest keywords;
        keywords.hint = LocalText("输入关键词列表：");
        keywords.caption = LocalText("输入：");
        keywords.initialText = LocalText("手机\r\n笔记本电脑\r\n域名注册");
        TextDialog input(keywords);
        ok &= Save(input, out, "keyword-dialog.png");
        input.hide();

        SearchUrlControls controls;
        // Page count "2" and all three engines switched on decide which URLs GenerateSearchUrlText
        // writes for the three keywords.
        controls.pageCountText = [] { return std::string("2"); };
        controls.engines = [] { return SearchEngineChoice{true, true, true}; };
        TextDialogRequest result;
        result.hint = LocalText("以下为信息详情：");
        result.caption = LocalText("生成结果：");
        result.initialText = GenerateSearchUrlText(keywords.initialText, controls);
        result.displayOnly = true;
        result.scrollBars = true;
        // The action does nothing; it only makes its button appear in the picture.
        TextDialog display(result, nullptr,
                           TextDialogAction{QStringLiteral("添加到网址列表(&A)"), [](const QString&) {}});
        ok &= Save(display, out, "result-dialog.png");
        display.hide();
    }
    {
        // The same window with a 15 pt font: nothing is cut, the window grows to fit.
        QFont large = QApplication::font();
        large.setPointSize(15);
        // Set for the whole application before the second MainWindow is built, so all its widgets
        // take the larger font.
        QApplication::setFont(large);
        MainWindow window(store);
        window.input.setPlainText(QStringLiteral("http://127.0.0.1:%1/news/1").arg(port));
        window.show();
        ok &= Save(window, out, "main-window-15pt.png");
    }

    // Cleared before boxes goes out of scope; stop() comes before join() so the serving thread can
    // return from listen_after_bind.
    SetMessageBoxes(nullptr);
    site.stop();
    serving.join();
    return ok ? 0 : 1;
}

} // namespace
} // namespace harvina

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const harvina::QtChineseTexts qtTexts;
    // Pictures go to the folder named by the first argument, or to the current folder; a missing
    // folder is created, and if that fails the exit code is 1.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!out.exists() && !QDir().mkpath(out.path()))
        return 1;
    return harvina::Run(out);
}
