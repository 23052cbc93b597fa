/*
 * Builds the program's local-text strings for job status, the start button, the completion message
 * and elapsed times. Fixed phrases are converted once with LocalText into function-local statics
 * and then joined with numbers. FormatElapsed picks a unit for a millisecond count and FormatValue
 * rounds the figure, and CompletionMessage appends FormatElapsed's text.
 */
#include "wording/JobWording.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/Charset.h"

namespace harvina {

namespace {

struct ElapsedUnit {
    double divisor; // from the previous unit
    double bound;   // the value stays in this unit below it
    const char* utf8Name;
};

// The value rounded to 2 places, shortest form, at most 13 significant digits.
std::string FormatValue(double value)
{
    // Rounds to hundredths before printing, e.g. 3.516 becomes 3.52; %.13g drops trailing zeros,
    // so 2.5 prints as "2.5" and 60 as "60".
    const double rounded = std::round(value * 100.0) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.13g", rounded);
    return text;
}

} // namespace

int StatusPart(StatusField field)
{
    switch (field) {
    case StatusField::PagesStarted: return 0;
    case StatusField::WorkersRunning: return 1;
    // Both domain counts share part 2: the one shown while a page is parsed and the one shown
    // after it.
    case StatusField::DomainsWhileParsing:
    case StatusField::DomainsAfterPage: return 2;
    case StatusField::PageTitle: return 3;
    }
    // An unlisted value falls into the title part.
    return 3;
}

std::string StatusText(const StatusUpdate& update)
{
    // The statics are converted on the first call only; the parsing and finished texts differ just
    // in the spaces around the number.
    static const std::string kStartedHead = LocalText("第 ");
    static const std::string kStartedTail = LocalText(" 个");
    static const std::string kThreads = LocalText(" 个线程");
    static const std::string kParsingHead = LocalText("已提取");
    static const std::string kParsingTail = LocalText("个域名");
    static const std::string kDoneHead = LocalText("已提取 ");
    static const std::string kDoneTail = LocalText(" 个域名");
    const std::string number = std::to_string(update.number);
    switch (update.field) {
    case StatusField::PagesStarted: return kStartedHead + number + kStartedTail;
    case StatusField::WorkersRunning: return number + kThreads;
    case StatusField::DomainsWhileParsing: return kParsingHead + number + kParsingTail;
    case StatusField::DomainsAfterPage: return kDoneHead + number + kDoneTail;
    case StatusField::PageTitle: return update.title;
    }
    return {};
}

std::string StartCaption(JobPhase phase, bool stopAskedWhileDraining)
{
    static const std::string kIdle = LocalText("开始提取");
    static const std::string kRunning = LocalText("停止提取");
    static const std::string kDraining = LocalText("正在停止");
    switch (phase) {
    case JobPhase::Idle: return kIdle;
    case JobPhase::Dispatching: return kRunning;
    case JobPhase::Draining: return stopAskedWhileDraining ? kRunning : kDraining;
    }
    return kIdle;
}

std::string CompletionMessage(const JobReport& report)
{
    static const std::string kHead = LocalText("提取完成，已提取 ");
    static const std::string kTail = LocalText(" 个域名！");
    static const std::string kUnwrittenHead = LocalText("\r\n其中 ");
    static const std::string kUnwrittenTail = LocalText(" 个域名未能写入结果文件！");
    // The elapsed time follows the closing mark with no space, e.g. 120 domains in 3520 ms ends
    // "120 个域名！3.52 秒".
    std::string text = kHead + std::to_string(report.domains) + kTail + FormatElapsed(report.elapsedMs);
    // The unwritten count goes on its own CR LF line, only when it is positive.
    if (report.unwrittenLines > 0)
        text += kUnwrittenHead + std::to_string(report.unwrittenLines) + kUnwrittenTail;
    return text;
}

std::string ResultFileErrorMessage(const std::string& path)
{
    static const std::string kCannotCreate = LocalText("无法创建结果文件：");
    return kCannotCreate + path;
}

std::string FormatElapsed(std::int64_t ms)
{
    static const std::array<ElapsedUnit, 7> kUnits {{
        {1.0, 1000.0, " 毫秒"},
        {1000.0, 60.0, " 秒"},
        {60.0, 60.0, " 分"},
        {60.0, 24.0, " 时"},
        {24.0, 30.0, " 天"},
        {30.0, 12.0, " 月"},
        {12.0, 0.0, " 年"},
    }};
    // Values within 1e-7 below a bound move on to the next unit: 2591999999 ms is 29.99999999
    // days, which would print as "30 天", and prints as "1 月" instead.
    constexpr double kBoundSlack = 1e-7;
    double value = static_cast<double>(ms);
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        // Each divisor is relative to the previous unit. For example, 90000 ms becomes 90 s, then
        // 1.5 min, and prints as "1.5 分".
        value /= kUnits[i].divisor;
        // The last unit, years, is taken whatever its value. A negative count stays in
        // milliseconds because it is below 1000.
        if (i + 1 == kUnits.size() || value < kUnits[i].bound - kBoundSlack)
            return FormatValue(value) + LocalText(kUnits[i].utf8Name);
    }
    return {};
}

} // namespace harvina
