#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/JobReport.h"

namespace harvina {

// The live figures of a job as the window shows them beside the status bar.
struct PageFigures {
    std::int32_t done = 0;               // pages whose fetch has ended, well or not
    std::optional<std::int32_t> total;   // when the input tells it in advance
    std::int32_t failed = 0;
    std::int64_t elapsedMs = 0;
    bool stopped = false;                // the job has ended after a stop
};

// "已完成 3/10 页，失败 1 页，用时 3.52 秒" (without a known total "已完成 3 页"),
// followed by "，已停止" for a stopped job. Local text.
[[nodiscard]] std::string ProgressLine(const PageFigures& figures);

// What the completion box says below the completion message: that the job was
// stopped, then "结果文件：" and the result file's path. Local text, CR LF lines.
[[nodiscard]] std::string JobEndDetails(const JobReport& report);

} // namespace harvina
