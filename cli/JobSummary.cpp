/*
 * Turns a finished job's summary into text for people and for machines. SummaryLines builds
 * localized lines for standard error, and SummaryJson builds one JSON object of the same figures.
 * Failure counts are keyed by outcome and HTTP status. The text lists each key with its localized
 * reason. The JSON sums the counts per outcome name and lists HTTP error counts per status on
 * their own. Language changes only the wording and the elapsed-time format.
 */
#include "cli/JobSummary.h"

#include "cli/CliLanguage.h"
#include "cli/JsonText.h"
#include "platform/Charset.h"
#include "wording/JobWording.h"

namespace harvina {

namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// Chinese takes FormatElapsed's text converted to UTF-8. Every other language shows seconds with
// two decimals, so 1234 ms reads "1.23 s".
std::string ElapsedText(std::int64_t ms, Language language)
{
    if (language == Language::Chinese)
        return Utf8Text(FormatElapsed(ms));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// A report is rebuilt from each key's outcome and status so FailureReason can word it. Entries
// follow the map's order, each as its reason, a space and its count, joined by the language's
// comma.
std::string FailureList(const FailureTally::Counts& failures, Language language)
{
    std::string list;
    for (const auto& [key, count] : failures) {
        FetchReport report = FailureReport(key.first);
        report.status = key.second;
        if (!list.empty())
            list += Say(language, ", ", "，");
        list += Utf8Text(FailureReason(report, language)) + " " + Number(count);
    }
    return list;
}

} // namespace

std::vector<std::string> SummaryLines(const JobSummary& s, Language language)
{
    const JobReport& r = s.report;
    std::vector<std::string> lines;
    // The pages line holds the fetched and failed counts. The failure breakdown follows in
    // brackets only when there is one, then the resume-skipped count only when it is above zero.
    std::string pages = language == Language::Chinese
                            ? "页面：成功 " + Number(r.pagesFetched) + "，失败 " + Number(r.pagesFailed)
                            : "pages: " + Number(r.pagesFetched) + " fetched, " + Number(r.pagesFailed) + " failed";
    if (!s.failures.empty())
        pages += Say(language, " (", "（") + FailureList(s.failures, language) + Say(language, ")", "）");
    if (s.resumedPages > 0)
        pages += Say(language, ", ", "，") + Number(s.resumedPages)
                 + Say(language, " done before the resume", " 个在继续前已完成");
    lines.push_back(pages);
    const std::int64_t unwritten = r.unwrittenLines;
    if (language == Language::Chinese)
        lines.push_back("域名：" + Number(r.domains) + "，未写入 " + Number(unwritten) + " 行，用时 "
                        + ElapsedText(r.elapsedMs, language));
    else
        lines.push_back("domains: " + Number(r.domains) + ", lines not written: " + Number(unwritten)
                        + ", elapsed: " + ElapsedText(r.elapsedMs, language));
    lines.push_back(Say(language, "result file: ", "结果文件：") + s.resultPath);
    // Ctrl-C takes precedence over a closed standard output, so at most one of those two notes
    // appears. The journal note is added on its own.
    if (s.interrupted)
        lines.push_back(Say(language, "stopped by Ctrl-C; --resume continues the job",
                            "已被 Ctrl-C 停止；用 --resume 可继续此任务"));
    else if (s.outputClosed)
        lines.push_back(Say(language, "standard output was closed; the job stopped",
                            "标准输出已关闭，任务已停止"));
    if (s.journalFailed)
        lines.push_back(Say(language, "the job's journal could not be written in full; --resume may fetch pages again",
                            "任务日志未能完整写入；--resume 可能重新抓取部分页面"));
    return lines;
}

std::string SummaryJson(const JobSummary& s)
{
    const JobReport& r = s.report;
    std::string failures;
    std::string statuses;
    // Counts are summed per outcome name, since one outcome can appear under several statuses.
    // std::map keeps the names sorted, so the key order of the failures object is fixed.
    std::map<std::string, std::int64_t> byOutcome;
    for (const auto& [key, count] : s.failures) {
        byOutcome[OutcomeName(key.first)] += count;
        // Only keys whose outcome is an HTTP error enter http_status, named by their status
        // number. Status 404 with count 2 gives "404":2.
        if (key.first == FetchOutcome::HttpError)
            statuses += (statuses.empty() ? "\"" : ",\"") + Number(key.second) + "\":" + Number(count);
    }
    for (const auto& [name, count] : byOutcome)
        failures += (failures.empty() ? "\"" : ",\"") + name + "\":" + Number(count);
    // Counts are written as bare numbers and the result path through JsonString. A line break
    // closes the object, so each summary is one line of output.
    return "{\"pages_started\":" + Number(r.pagesStarted) + ",\"pages_fetched\":" + Number(r.pagesFetched)
           + ",\"pages_failed\":" + Number(r.pagesFailed) + ",\"pages_resumed\":" + Number(s.resumedPages)
           + ",\"failures\":{" + failures + "},\"http_status\":{" + statuses + "},\"domains\":" + Number(r.domains)
           + ",\"lines_not_written\":" + Number(r.unwrittenLines) + ",\"elapsed_ms\":" + Number(r.elapsedMs)
           + ",\"result_file\":" + JsonString(s.resultPath) + ",\"stopped\":" + (r.stopped ? "true" : "false")
           + ",\"interrupted\":" + (s.interrupted ? "true" : "false") + ",\"exit_code\":" + Number(s.exitCode)
           + "}\n";
}

} // namespace harvina
