/*
 * Runs the four fleet commands on a job shared through Redis. RunFleetCommand makes one Console,
 * which shows progress only when not quiet and standard error is a terminal, then dispatches to
 * Enqueue, Work, Collect or Status. Each handler turns the options into a FleetTarget of Redis URL
 * and job name and calls one fleet library routine. Unless quiet, it then prints an English or
 * Chinese summary through Say, and Finish turns the returned FleetError into the exit status. Work
 * and Collect install the Ctrl-C handler first and pass its flag to the library as their stop
 * signal.
 */
#include "cli/CliFleet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliHost.h"
#include "cli/CliLanguage.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/ProgressLine.h"
#include "cli/SinkPair.h"
#include "cli/StdoutSink.h"
#include "engine/FolderTree.h"
#include "engine/InputLinesSource.h"
#include "engine/JobClock.h"
#include "engine/ResultFile.h"
#include "fleet/FleetCollect.h"
#include "fleet/FleetEnqueue.h"
#include "fleet/FleetStatus.h"
#include "fleet/FleetWorker.h"
#include "platform/Charset.h"

namespace harvina {

namespace {

// Work passes this suffix text when --suffix is absent; restrictSuffix is then false, so the text
// is set but the worker is not told to filter by it.
constexpr const char* kDefaultSuffixes = ".com|.cn|.net";
constexpr const char* kDefaultFolderName = "域名提取结果";

std::string Prefixed(const std::string& line) { return "harvina-cli: " + line; }

// None gives empty text. A detail is appended in parentheses, so CannotConnect with the detail
// "refused" reads "cannot reach Redis (refused)"; with no detail only the worded problem remains.
std::string ProblemText(const FleetError& error, Language language)
{
    std::string text;
    switch (error.problem) {
    case FleetProblem::None: return {};
    case FleetProblem::BadUrl: text = Say(language, "bad Redis URL", "Redis 地址无效"); break;
    case FleetProblem::BadJobName:
        text = Say(language, "the job name must be 1 to 64 of A-Z a-z 0-9 . _ -",
                   "任务名称必须由 1 到 64 个 A-Z a-z 0-9 . _ - 组成");
        break;
    case FleetProblem::CannotConnect: text = Say(language, "cannot reach Redis", "无法连接 Redis"); break;
    case FleetProblem::AuthFailed: text = Say(language, "Redis refused the login", "Redis 拒绝登录"); break;
    case FleetProblem::Tls: text = Say(language, "the TLS handshake with Redis failed", "与 Redis 的 TLS 握手失败"); break;
    case FleetProblem::ConnectionLost: text = Say(language, "the connection to Redis was lost", "与 Redis 的连接已断开"); break;
    case FleetProblem::RedisRefused: text = Say(language, "Redis refused a command", "Redis 拒绝了命令"); break;
    case FleetProblem::Stopped: text = Say(language, "stopped by Ctrl-C", "已被 Ctrl-C 停止"); break;
    }
    return error.detail.empty() ? text : text + " (" + error.detail + ")";
}

FleetTarget TargetOf(const CliOptions& options)
{
    FleetTarget target;
    // An absent URL or job name becomes an empty string and is passed on as such.
    target.redisUrl = options.redisUrl.value_or("");
    target.jobName = options.jobName.value_or("");
    return target;
}

// Reports a fleet error, when there is one; the exit status either way.
int Finish(Console& console, const FleetError& error, Language language)
{
    // Stopped is not printed as a problem, but its status still comes from FleetExitCode, which
    // the header comment gives as 130.
    if (!error.Ok() && error.problem != FleetProblem::Stopped)
        console.Line(Prefixed(ProblemText(error, language)));
    return FleetExitCode(error.problem);
}

int Enqueue(const CliOptions& options, const GatheredInput& input, Language language, Console& console)
{
    InputLinesSource source(input.boxText);
    const EnqueueResult result = EnqueueAddresses(TargetOf(options), source);
    // The too-long count appears only when nonzero: 10 added and 0 skipped prints "enqueued: 10",
    // while 10 and 2 prints "enqueued: 10, too long: 2".
    if (!options.quiet)
        console.Line(Say(language, "enqueued: ", "已加入队列：") + std::to_string(result.added)
                     + (result.skipped ? Say(language, ", too long: ", "，过长跳过：") + std::to_string(result.skipped)
                                       : std::string()));
    return Finish(console, result.error, language);
}

int Work(const CliOptions& options, Language language, Console& console)
{
    FleetWorkerSettings settings;
    settings.target = TargetOf(options);
    settings.consumer = options.consumer.value_or("");
    // The worker takes a zero-based index: -t 6, the default in the help text, gives 5, the same
    // as the CliJobOptions default.
    settings.threadIndex = options.threads - 1;
    settings.extractText = options.extractText;
    settings.extractLinks = options.extractLinks;
    settings.imagesOnly = options.imagesOnly;
    settings.restrictSuffix = options.suffixList.has_value();
    settings.suffixText = LocalText(options.suffixList.value_or(kDefaultSuffixes));
    settings.suffixMatch = options.suffixMatch;
    settings.form = options.form;
    settings.secondFetchPath = options.altFetch;
    settings.request = options.request;
    // Proxy environment variables apply only when --proxy gave no proxy.
    settings.request.useEnvironmentProxy = options.request.proxy.empty();
    settings.follow = options.follow;
    if (options.claimTimeoutSeconds)
        settings.claimTimeout =
            std::chrono::milliseconds(static_cast<std::int64_t>(*options.claimTimeoutSeconds * 1000.0));
    CliHost::InstallInterruptHandler();
    settings.stop = &CliHost::InterruptFlag();
    const std::int64_t start = TickCount();
    settings.onProgress = [&](const JobProgress& progress) {
        if (!console.ShowsProgress())
            return;
        ProgressFigures figures;
        // Finished pages are those started and no longer running. With 30 started and 6 running,
        // 24 are done; after 12000 ticks that is 24 * 1000 / 12000 = 2.0 pages a second. Zero
        // elapsed gives 0 rather than a division by zero.
        figures.done = progress.started - progress.running;
        figures.running = progress.running;
        figures.failed = progress.failed;
        figures.domains = progress.domains;
        const std::int64_t elapsed = TickCount() - start;
        figures.pagesPerSecond = elapsed > 0 ? static_cast<double>(figures.done) * 1000.0 / static_cast<double>(elapsed) : 0;
        // The terminal width is read on each redraw, so a resized window is followed.
        console.DrawProgress(ProgressLineText(figures, {}, TerminalColumns(STDERR_FILENO), language));
    };
    const FleetWorkerResult result = RunFleetWorker(settings);
    console.ClearProgress();
    if (!options.quiet)
        console.Line(language == Language::Chinese
                         ? "页面：完成 " + std::to_string(result.pagesDone) + "（成功 "
                               + std::to_string(result.report.pagesFetched) + "，失败 "
                               + std::to_string(result.report.pagesFailed) + "），新域名 "
                               + std::to_string(result.report.domains)
                         : "pages: " + std::to_string(result.pagesDone) + " done ("
                               + std::to_string(result.report.pagesFetched) + " fetched, "
                               + std::to_string(result.report.pagesFailed) + " failed), new domains: "
                               + std::to_string(result.report.domains));
    return Finish(console, result.error, language);
}

int Collect(const CliOptions& options, Language language, Console& console)
{
    // A result file unless only standard output was asked for.
    std::unique_ptr<ResultFile> file;
    // A file is opened for -o, for -d, or when no standard output form was chosen, so collect
    // always has at least one sink for the domains.
    if (options.output || options.saveDir || options.stdoutForm == StdoutForm::Nothing) {
        file = std::make_unique<ResultFile>();
        file->SetLineForm(options.encoding, options.lineEnd);
        bool created = false;
        if (options.output) {
            struct stat info {};
            // Without --append, anything stat finds at that path is refused with the usage status
            // before the file is touched.
            if (!options.append && ::stat(options.output->c_str(), &info) == 0) {
                console.Line(Prefixed(Say(language, "the output file exists (add --append to add to it): ",
                                          "输出文件已存在（加 --append 可追加）：")
                                      + *options.output));
                return kExitUsage;
            }
            created = file->Open(LocalPath(*options.output), options.append);
        } else {
            // An empty or absent --save-dir falls back to HOME, or to the current folder when HOME
            // is unset or empty.
            std::string folder = options.saveDir.value_or("");
            if (folder.empty()) {
                const char* home = std::getenv("HOME");
                folder = std::string(home && *home ? home : ".") + "/" + kDefaultFolderName;
            }
            // Its result is not checked here; only the file creation below decides success.
            CreateFolderTree(LocalPath(folder) + "/");
            created = file->CreateDated(LocalPath(folder), FormatTimestamp());
        }
        if (!created) {
            console.Line(Prefixed(Say(language, "cannot create the result file ", "无法创建结果文件：")
                                  + Utf8Text(file->Path()) + " (" + std::strerror(file->Error()) + ")"));
            return kExitNotWritten;
        }
        if (!options.quiet)
            console.Line(Say(language, "result file: ", "结果文件：") + Utf8Text(file->Path()));
    }
    std::unique_ptr<StdoutSink> stdoutSink;
    if (options.stdoutForm != StdoutForm::Nothing)
        stdoutSink = std::make_unique<StdoutSink>(options.stdoutForm, STDOUT_FILENO, [&](int error) {
            console.Line(Prefixed(Say(language, "standard output: ", "标准输出：") + std::strerror(error)));
        });
    // Either pointer may be null when that sink was not asked for; the unique_ptrs own both sinks
    // and stay alive until CollectResults has returned.
    SinkPair sink(file.get(), stdoutSink.get());
    CollectSettings settings;
    settings.target = TargetOf(options);
    settings.follow = options.follow;
    CliHost::InstallInterruptHandler();
    settings.stop = &CliHost::InterruptFlag();
    const CollectResult result = CollectResults(settings, sink);
    if (!options.quiet)
        console.Line(Say(language, "domains: ", "域名：") + std::to_string(result.domains)
                     + Say(language, ", lines not written: ", "，未写入 ") + std::to_string(result.unwritten)
                     + Say(language, result.jobDone ? ", the job is done" : ", the job is not done yet",
                           result.jobDone ? " 行，任务已完成" : " 行，任务尚未完成"));
    // Order matters: lines not written outrank Ctrl-C, so a stopped collect that also lost lines
    // exits 1. Both checks apply only when the library reported no error; otherwise Finish
    // decides.
    if (result.error.Ok() && result.unwritten > 0)
        return kExitNotWritten;
    // A Ctrl-C that left no library error still yields the interrupted status through the flag.
    if (result.error.Ok() && CliHost::InterruptFlag())
        return kExitInterrupted;
    return Finish(console, result.error, language);
}

int Status(const CliOptions& options, Language language, Console& console)
{
    const FleetStatus status = ReadFleetStatus(TargetOf(options));
    // On error nothing goes to standard output; Finish reports the problem on the console.
    if (!status.error.Ok())
        return Finish(console, status.error, language);
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    std::string text;
    const auto line = [&](const char* english, const char* chinese, std::int64_t value) {
        text.append(Say(language, english, chinese)).append(n(value)).append("\n");
    };
    if (!status.exists) {
        text = Say(language, "no pages were ever queued under this job\n", "此任务下从未加入过页面\n");
    } else {
        line("enqueued: ", "已加入：", status.enqueued);
        line("queued: ", "排队中：", status.queued);
        line("in flight: ", "处理中：", status.inFlight);
        line("done: ", "已完成：", status.done);
        line("failed: ", "失败：", status.failed);
        for (const auto& [reason, count] : status.failures)
            text.append("  ").append(reason).append(": ").append(n(count)).append("\n");
        line("domains: ", "域名：", status.domains);
        for (const FleetWorkerSeen& worker : status.workers) {
            text.append(Say(language, "worker: ", "工作进程：")).append(worker.name).append(" ");
            // Whole seconds since the worker was last seen, rounded down by integer division: 2500
            // ms prints "2 s ago".
            text.append(n((status.nowMs - worker.lastSeenMs) / 1000)).append(Say(language, " s ago\n", " 秒前\n"));
        }
    }
    // The report goes to standard output rather than the console; a short write or a failed flush
    // gives the not-written status.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return written ? kExitOk : kExitNotWritten;
}

} // namespace

int RunFleetCommand(const CliOptions& options, const GatheredInput& input, Language language)
{
    Console console(!options.quiet && ::isatty(STDERR_FILENO));
    switch (options.command) {
    case CliCommand::FleetEnqueue: return Enqueue(options, input, language, console);
    case CliCommand::FleetWork: return Work(options, language, console);
    case CliCommand::FleetCollect: return Collect(options, language, console);
    case CliCommand::FleetStatus: return Status(options, language, console);
    // Job is not a fleet command, so it falls through to the usage status.
    case CliCommand::Job: break;
    }
    return kExitUsage;
}

} // namespace harvina
