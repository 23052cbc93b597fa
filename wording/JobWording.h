#pragma once

#include <cstdint>
#include <string>

#include "engine/JobPhase.h"
#include "engine/JobReport.h"
#include "engine/StatusUpdate.h"

namespace harvina {

// The program's own words for what a job reports, shared by the window and
// the command line. Every text is local (GB18030).

// The status bar part (0 to 3) a status value is shown in, and its text:
// "第 N 个", "N 个线程", "已提取N个域名" / "已提取 N 个域名", the title.
[[nodiscard]] int StatusPart(StatusField field);
[[nodiscard]] std::string StatusText(const StatusUpdate& update);

// The start button's caption in a phase: "开始提取", "停止提取", "正在停止".
// A stop asked for while draining shows "停止提取" until the job ends.
[[nodiscard]] std::string StartCaption(JobPhase phase, bool stopAskedWhileDraining = false);

// "提取完成，已提取 N 个域名！" and the elapsed time, then the lines that
// could not be written, when there are any.
[[nodiscard]] std::string CompletionMessage(const JobReport& report);

// The result file could not be created: "无法创建结果文件：" and its path.
[[nodiscard]] std::string ResultFileErrorMessage(const std::string& path);

// A duration as the completion message gives it, e.g. "3.52 秒".
[[nodiscard]] std::string FormatElapsed(std::int64_t ms);

} // namespace harvina
