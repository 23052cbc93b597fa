/*
 * Builds the local-text progress line the window shows during a job and the details shown when it
 * ends. Both reuse JobWording, with FormatElapsed giving the time.
 */
#include "wording/ProgressWording.h"

#include "platform/Charset.h"
#include "wording/JobWording.h"

namespace harvina {

std::string ProgressLine(const PageFigures& figures)
{
    static const std::string kDone = LocalText("已完成 ");
    static const std::string kPages = LocalText(" 页");
    static const std::string kFailed = LocalText("，失败 ");
    static const std::string kElapsed = LocalText("，用时 ");
    static const std::string kStopped = LocalText("，已停止");
    std::string line = kDone + std::to_string(figures.done);
    // The "/total" part appears only when a total is known; a known total of 0 still prints "/0".
    if (figures.total) {
        line += '/';
        line += std::to_string(*figures.total);
    }
    // kPages appears twice, after the done count and after the failed count.
    line += kPages + kFailed + std::to_string(figures.failed) + kPages + kElapsed + FormatElapsed(figures.elapsedMs);
    if (figures.stopped)
        line += kStopped;
    return line;
}

std::string JobEndDetails(const JobReport& report)
{
    static const std::string kStopped = LocalText("提取已按要求停止，停止后没有再开始新的网页。");
    static const std::string kResultFile = LocalText("结果文件：");
    std::string text;
    // The stop sentence takes its own CR LF line before the result file line, which is always
    // present.
    if (report.stopped)
        text += kStopped + "\r\n";
    text += kResultFile + report.resultPath;
    return text;
}

} // namespace harvina
