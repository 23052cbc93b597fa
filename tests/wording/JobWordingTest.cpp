/*
 * Tests the wording helpers that turn elapsed times, status updates, job phases, job reports and
 * fetch failures into the texts the interface shows. Each local-text result is converted with
 * Utf8Text before it is compared with a UTF-8 literal, while the English fetch reasons are
 * compared directly.
 */
#include <gtest/gtest.h>

#include "engine/JobReport.h"
#include "platform/Charset.h"
#include "wording/FetchWording.h"
#include "wording/JobWording.h"

namespace harvina {
namespace {

TEST(FormatElapsed, ChoosesTheFirstUnitBelowItsBound)
{
    struct Row {
        std::int64_t ms;
        const char* expected;
    };
    // Each unit is checked on both sides of its bound. For example, 999 ms stays in milliseconds
    // and 1000 switches to seconds, 59999 stays in seconds and is shown rounded as 60, 29 days
    // stay in days while 30 become one month, and 1234567 ms is 20.576 minutes, shown to two
    // decimals as 20.58.
    const Row rows[] = {
        {0, "0 毫秒"},
        {500, "500 毫秒"},
        {999, "999 毫秒"},
        {1000, "1 秒"},
        {3520, "3.52 秒"},
        {59999, "60 秒"}, // 59.999 is still seconds, rounded for display
        {60000, "1 分"},
        {75000, "1.25 分"},
        {3600000, "1 时"},
        {5400000, "1.5 时"},
        {86400000, "1 天"},
        {29LL * 86400000, "29 天"},
        {30LL * 86400000, "1 月"},
        {45LL * 86400000, "1.5 月"},
        {360LL * 86400000, "1 年"},
        {720LL * 86400000, "2 年"},
        {1234567, "20.58 分"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8Text(FormatElapsed(row.ms)), row.expected) << row.ms << " ms";
}

TEST(JobWording, StatusTextsAsTheStatusBarShowsThem)
{
    // Each row pairs an update with the status-bar part its field lands in and the text it shows.
    // The two domain-count fields share part 2 but differ in spacing, and the title passes through
    // untouched, spaces included.
    const struct {
        StatusUpdate update;
        int part;
        const char* text;
    } rows[] = {
        {{StatusField::PagesStarted, 2, {}}, 0, "第 2 个"},
        {{StatusField::WorkersRunning, 0, {}}, 1, "0 个线程"},
        {{StatusField::DomainsWhileParsing, 5, {}}, 2, "已提取5个域名"},
        {{StatusField::DomainsAfterPage, 6, {}}, 2, "已提取 6 个域名"},
        {{StatusField::PageTitle, 0, LocalText(" 标题 ")}, 3, " 标题 "},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StatusPart(row.update.field), row.part) << row.text;
        EXPECT_EQ(Utf8Text(StatusText(row.update)), row.text);
    }
}

TEST(JobWording, CaptionsAndMessages)
{
    EXPECT_EQ(Utf8Text(StartCaption(JobPhase::Idle)), "开始提取");
    EXPECT_EQ(Utf8Text(StartCaption(JobPhase::Dispatching)), "停止提取");
    EXPECT_EQ(Utf8Text(StartCaption(JobPhase::Draining)), "正在停止");
    // The extra true argument gives Draining the same caption that Dispatching shows.
    EXPECT_EQ(Utf8Text(StartCaption(JobPhase::Draining, true)), "停止提取");

    JobReport report;
    report.domains = 6;
    report.elapsedMs = 3520;
    EXPECT_EQ(Utf8Text(CompletionMessage(report)), "提取完成，已提取 6 个域名！3.52 秒");
    // A nonzero unwrittenLines appends a second sentence after a CRLF.
    report.unwrittenLines = 2;
    EXPECT_EQ(Utf8Text(CompletionMessage(report)), "提取完成，已提取 6 个域名！3.52 秒\r\n其中 2 个域名未能写入结果文件！");
    EXPECT_EQ(Utf8Text(ResultFileErrorMessage(LocalText("/a/结果.txt"))), "无法创建结果文件：/a/结果.txt");
}

TEST(FetchWording, ReasonsInBothLanguages)
{
    FetchReport report = FailureReport(FetchOutcome::CannotResolve);
    EXPECT_EQ(Utf8Text(FailureReason(report)), "无法解析主机");
    EXPECT_EQ(FailureReason(report, Language::English), "cannot resolve host");
    EXPECT_STREQ(OutcomeName(report.outcome), "cannot_resolve");
    // An HTTP error's reason is built from report.status and reads the same in both languages.
    report = FailureReport(FetchOutcome::HttpError);
    report.status = 404;
    EXPECT_EQ(FailureReason(report), "HTTP 404");
    EXPECT_EQ(FailureReason(report, Language::English), "HTTP 404");
}

} // namespace
} // namespace harvina
