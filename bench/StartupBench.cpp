// Start-up of the desktop program to the first frame of its main window. Each run
// starts this program again as a child that runs the desktop program as harvina
// does; the child reports how long after the parent's clock reading before the
// fork (process start, loading and static set-up included) its application object
// existed and the main window's first frame was painted. Prints every run and the
// medians. Needs a display: run it under Xvfb, or with QT_QPA_PLATFORM=offscreen.
//
//   startup_bench [runs] [saved_lines]        (defaults 10 and 0)
//
// The children keep their settings in a fresh folder (XDG_CONFIG_HOME), so the
// first run also creates the settings file and the later ones read it. With
// saved_lines, a first child fills the address box with that many addresses and
// closes its window, which stores them, so that every run restores them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include "ui/DesktopProgram.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kStartVariable = "HARVINA_STARTUP_BENCH_T0";
constexpr const char* kFillVariable = "HARVINA_STARTUP_BENCH_FILL";
constexpr int kDefaultRuns = 10;
constexpr int kChildLimitMs = 20000;

double MsSince(long long startNs)
{
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return static_cast<double>(now - startNs) / 1e6;
}

long long StartNs()
{
    const char* value = std::getenv(kStartVariable);
    return value ? std::atoll(value) : 0;
}

double applicationMs = 0;

// In the child: the first paint of a main window ends the run once its frame is
// out (the zero timer runs after the painting of the whole window).
class FirstPaintWatch final : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        auto* window = qobject_cast<QMainWindow*>(target);
        if (!seen_ && event->type() == QEvent::Paint && window) {
            seen_ = true;
            if (const char* fill = std::getenv(kFillVariable)) {
                QTimer::singleShot(0, [window, lines = std::atoi(fill)] { FillAndClose(*window, lines); });
                return false;
            }
            QTimer::singleShot(0, [] {
                std::printf("%.1f %.1f\n", applicationMs, MsSince(StartNs()));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    // The address box gets `lines` addresses; closing the window stores them.
    static void FillAndClose(QMainWindow& window, int lines)
    {
        QString text;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("http://www.example%1.com/news/%1/index.html\n").arg(i);
        if (auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框输入")))
            box->setPlainText(text);
        window.close();
    }

    bool seen_ = false;
};

void WatchFirstPaint()
{
    if (StartNs() == 0)
        return;
    applicationMs = MsSince(StartNs());
    qApp->installEventFilter(new FirstPaintWatch);
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

// One child run: its two figures, or false when it gave none in time.
bool RunChild(const char* self, double& appMs, double& paintMs)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    const long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv(kStartVariable, std::to_string(start).c_str(), 1);
        ::execl(self, self, "--child", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    pollfd wait{out[0], POLLIN, 0};
    char buffer[256];
    while (::poll(&wait, 1, kChildLimitMs) > 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::sscanf(text.c_str(), "%lf %lf", &appMs, &paintMs) == 2;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return harvina::RunDesktopProgram(childArgc, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const int savedLines = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("harvina-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedLines > 0) {
        ::setenv(kFillVariable, std::to_string(savedLines).c_str(), 1);
        double appMs = 0;
        double paintMs = 0;
        RunChild("/proc/self/exe", appMs, paintMs);
        ::unsetenv(kFillVariable);
    }
    std::vector<double> appTimes;
    std::vector<double> paintTimes;
    std::printf("%-5s %16s %18s\n", "run", "application_ms", "first_paint_ms");
    for (int run = 1; run <= runs; ++run) {
        double appMs = 0;
        double paintMs = 0;
        if (!RunChild("/proc/self/exe", appMs, paintMs)) {
            std::fprintf(stderr, "startup_bench: run %d painted nothing (is there a display?)\n", run);
            std::filesystem::remove_all(config);
            return 1;
        }
        appTimes.push_back(appMs);
        paintTimes.push_back(paintMs);
        std::printf("%-5d %16.1f %18.1f\n", run, appMs, paintMs);
    }
    std::printf("median %15.1f %18.1f\n", Median(appTimes), Median(paintTimes));
    std::filesystem::remove_all(config);
    return 0;
}
