/*
 * Runs one extraction job for the command line and returns its exit status. It builds the job's
 * setup from the options, and can swap the input for the demo site's. On --resume it takes the
 * encoding, line end and domain form from the interrupted job's journal, and reads that job's
 * result file back as domains already seen. It starts an ExtractionJob over the input lines, with
 * a ResumeSource in front when resuming, then opens the journal once the result path is known. It
 * polls the job every 100 ms for an interrupt, a closed standard output and the progress line,
 * then keeps or removes the journal and turns a JobSummary into the status, the stats file and the
 * closing lines.
 */
#include "cli/CliRun.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliHost.h"
#include "cli/CliLanguage.h"
#include "cli/Console.h"
#include "cli/DemoSite.h"
#include "cli/ExitCode.h"
#include "cli/JobJournal.h"
#include "cli/JobSummary.h"
#include "cli/ProgressLine.h"
#include "cli/ResumePlan.h"
#include "cli/ResumeSource.h"
#include "cli/StdoutSink.h"
#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "engine/JobClock.h"
#include "platform/Charset.h"
#include "platform/UniqueFd.h"
#include "platform/WriteFully.h"
#include "wording/JobWording.h"

namespace harvina {

namespace {

// Suffix text used when no suffix list was given. The restriction itself stays off then, because
// restrictSuffix follows suffixList.has_value() alone.
constexpr const char* kDefaultSuffixes = ".com|.cn|.net";
constexpr const char* kDefaultFolderName = "域名提取结果";
// How often the main loop wakes to check for an interrupt and a closed standard output and to
// redraw progress; Console throttles redraws to the same 100 ms.
constexpr std::chrono::milliseconds kPollInterval{100};

// Falls back to the bare folder name, relative to the working directory, when HOME is unset or
// empty. One trailing slash is dropped, so "/home/u/" gives "/home/u/<name>", while "/" is kept
// and gives "//<name>".
std::string DefaultSaveFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return kDefaultFolderName;
    std::string folder(home);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + kDefaultFolderName;
}

std::string Prefixed(const std::string& line) { return "harvina-cli: " + line; }

// Prints the message and hands back the usage status, so callers can return it in one statement.
int UsageError(Console& console, const std::string& message)
{
    console.Line(Prefixed(message));
    return kExitUsage;
}

// Words each resume problem in the chosen language; None gives an empty text. NoJournal names a
// path only when a journal path was worked out but no journal was found there.
std::string ResumeProblemText(ResumeProblem problem, const ResumePlan& plan, Language language)
{
    switch (problem) {
    case ResumeProblem::None: break;
    case ResumeProblem::NoJournal:
        return plan.journalPath.empty()
                   ? Say(language, "--resume: no interrupted job in the save folder", "--resume：保存文件夹中没有中断的任务")
                   : Say(language, "--resume: no journal of an interrupted job: ", "--resume：没有中断任务的日志：")
                         + plan.journalPath;
    case ResumeProblem::DamagedJournal:
        return Say(language, "--resume: the journal is damaged: ", "--resume：任务日志已损坏：") + plan.journalPath;
    case ResumeProblem::OtherInput:
        return Say(language, "--resume: the input differs from the interrupted job's (", "--resume：输入与中断的任务不同（")
               + plan.resultPath + Say(language, ")", "）");
    case ResumeProblem::ResultFile:
        return Say(language, "--resume: cannot read the result file ", "--resume：无法读取结果文件 ") + plan.resultPath;
    }
    return {};
}

// Written in place rather than replaced: the figures may go to /dev/stdout or a pipe.
bool WriteStatsFile(const std::string& path, const std::string& bytes)
{
    // O_TRUNC drops longer earlier contents of a regular file. Mode 0644 applies only when the
    // file is created, and the umask narrows it.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid())
        return false;
    return WriteFully(fd.get(), bytes);
}

ProgressFigures Figures(const JobProgress& progress, std::int64_t total, std::int64_t elapsedMs)
{
    ProgressFigures figures;
    // Pages started minus those still running count as done, failed ones included. For example, 50
    // started with 6 running after 4000 ms gives 44 done and 11 pages a second; an elapsed time of
    // 0 gives 0 rather than dividing by zero.
    figures.done = progress.started - progress.running;
    figures.total = total;
    figures.running = progress.running;
    figures.failed = progress.failed;
    figures.domains = progress.domains;
    figures.pagesPerSecond = elapsedMs > 0 ? static_cast<double>(figures.done) * 1000.0 / static_cast<double>(elapsedMs)
                                           : 0.0;
    return figures;
}

} // namespace

int RunJob(const CliOptions& options, const GatheredInput& input, Language language)
{
    // The progress line needs a terminal on standard error and no --quiet; Console::Line prints in
    // every case, so the quiet checks below are the callers' job.
    Console console(!options.quiet && ::isatty(STDERR_FILENO));
    // Declared first so its server and temporary list file outlive the job, which reads from them
    // until it ends.
    DemoSite demo;
    std::string inputText = input.boxText;
    std::int64_t knownTotal = input.knownTotal;
    // The demo replaces the gathered input with its own lines and sets the total to unknown (-1),
    // which also keeps the resumed-page subtraction in the loop from applying.
    if (options.demo) {
        if (!demo.Start()) {
            console.Line(Prefixed(Say(language, "the demo site could not be started", "示例网站无法启动")));
            return kExitNotWritten;
        }
        inputText = demo.InputText();
        knownTotal = -1;
    }

    JobSetup setup;
    // The UTF-8 folder text goes to FindInterruptedJob below, while the setup gets its local-path
    // form.
    const std::string saveFolder = options.saveDir.value_or(DefaultSaveFolder());
    setup.saveFolder = LocalPath(saveFolder);
    setup.suffixText = LocalText(options.suffixList.value_or(kDefaultSuffixes));
    setup.suffixMatch = options.suffixMatch;
    setup.domainForm = options.form;
    setup.resultEncoding = options.encoding;
    setup.resultLineEnd = options.lineEnd;
    setup.secondFetchPath = options.altFetch;
    setup.request = options.request;
    // A proxy given on the command line turns the environment's proxy off; with none given, the
    // job uses the environment's.
    setup.request.useEnvironmentProxy = options.request.proxy.empty();

    // The fingerprint covers the whole input text, so a journal only matches a run over
    // byte-identical input.
    const std::uint64_t inputHash = InputFingerprint(inputText);
    JournalHeader header{inputHash, options.encoding, options.lineEnd, options.form};
    ResumePlan plan;
    DomainSet resumedSeen;
    // On resume, the journal's header overrides the encoding, line end and form options, so
    // appended lines match the existing file. The result file is read back into resumedSeen so
    // domains already stored are not written again.
    if (options.resume) {
        plan = FindInterruptedJob(options.output, saveFolder, inputHash);
        if (plan.problem == ResumeProblem::None) {
            // The continued job writes as its first run did.
            header = plan.journal.header;
            setup.resultEncoding = header.encoding;
            setup.resultLineEnd = header.lineEnd;
            setup.domainForm = header.form;
            if (!SeedFromResultFile(plan.resultPath, header.encoding, header.lineEnd, resumedSeen))
                plan.problem = ResumeProblem::ResultFile;
        }
        // Any problem, an unreadable result file included, ends the run as a usage error (status
        // 2) before the job is built.
        if (plan.problem != ResumeProblem::None)
            return UsageError(console, ResumeProblemText(plan.problem, plan, language));
        setup.resultPath = LocalPath(plan.resultPath);
        setup.appendToResult = true;
        // resumedSeen is a local declared before the job, so it is still alive for as long as the
        // job holds this pointer.
        setup.sharedSeen = &resumedSeen;
    } else if (options.output) {
        // Without --append an existing path is refused. stat only tests that something exists
        // there, so a folder at that path is refused as well.
        struct stat info {};
        if (!options.append && ::stat(options.output->c_str(), &info) == 0)
            return UsageError(console, Say(language, "the output file exists (add --append to add to it): ",
                                           "输出文件已存在（加 --append 可追加）：")
                                           + *options.output);
        setup.resultPath = LocalPath(*options.output);
        setup.appendToResult = options.append;
    }

    CliJobOptions jobOptions;
    jobOptions.restrictSuffix = options.suffixList.has_value();
    // The threads option counts from 1 and threadIndex from 0, so 6 threads give index 5.
    jobOptions.threadIndex = options.threads - 1;
    jobOptions.extractText = options.extractText;
    jobOptions.extractLinks = options.extractLinks;
    jobOptions.imagesOnly = options.imagesOnly;

    JobJournal journal;
    CliHost host(jobOptions, console, language, options.verbose, &journal);
    std::unique_ptr<AddressSource> source = std::make_unique<InputLinesSource>(inputText);
    ResumeSource* resumeSource = nullptr;
    if (options.resume) {
        // ResumeSource takes ownership of the line source and skips the pages the journal lists.
        // The raw pointer is kept only to read Skipped; the job owns the wrapper for the rest of
        // this function.
        auto wrapped = std::make_unique<ResumeSource>(std::move(source), plan.journal.donePages);
        resumeSource = wrapped.get();
        source = std::move(wrapped);
    }
    std::unique_ptr<StdoutSink> stdoutSink;
    if (options.stdoutForm != StdoutForm::Nothing)
        stdoutSink = std::make_unique<StdoutSink>(options.stdoutForm, STDOUT_FILENO, [&console, language](int error) {
            console.Line(Prefixed(Say(language, "standard output: ", "标准输出：") + std::strerror(error)));
        });

    // Installed just before the job starts; the loop below reads and clears the flag it sets.
    CliHost::InstallInterruptHandler();
    ExtractionJob job(host, std::move(setup), std::move(source));
    if (stdoutSink)
        job.AddSink(*stdoutSink);
    const JobStart start = job.Start();
    const std::string resultPath = NativePath(start.resultPath);
    // Chinese runs use the engine's own message about the result file, other languages an English
    // one; both end with the system's error text.
    if (!start.started) {
        const std::string message = language == Language::Chinese
                                        ? Utf8Text(ResultFileErrorMessage(start.resultPath))
                                        : "cannot create the result file " + resultPath;
        console.Line(Prefixed(message + " (" + std::strerror(start.error) + ")"));
        return kExitNotWritten;
    }
    // Where the domains go is worth knowing while the job runs.
    if (!options.quiet)
        console.Line(Say(language, "result file: ", "结果文件：") + resultPath);
    // The journal is opened only after the job has created the result file, because its writer
    // opens that file to sync it. A new journal sits beside the result file, at the result path
    // plus ".journal".
    if (options.resume)
        journal.Append(plan.journalPath, resultPath);
    else
        journal.Create(JournalPathFor(resultPath), header, resultPath);

    const std::int64_t startTick = TickCount();
    bool interrupted = false;
    bool outputClosed = false;
    // WaitFor returns true once the job has finished; until then each pass waits at most 100 ms.
    while (!job.WaitFor(kPollInterval)) {
        // exchange(false) reads and clears the flag in one step, so each interrupt is acted on
        // once.
        if (CliHost::InterruptFlag().exchange(false)) {
            interrupted = true;
            job.RequestStop();
        }
        // outputClosed makes Abort run only once, however many polls follow.
        if (stdoutSink && stdoutSink->Closed() && !outputClosed) {
            // Nobody reads on: pages in flight are given up, not waited for.
            outputClosed = true;
            job.Abort();
        }
        if (console.ShowsProgress()) {
            // When resuming, pages skipped from the journal come off a known total: 100 input
            // pages with 30 done before gives 70. A negative, unknown total is left as it is.
            std::int64_t total = knownTotal;
            if (total >= 0 && resumeSource)
                total -= resumeSource->Skipped();
            const std::string title = Utf8Text(host.LastTitle());
            console.DrawProgress(ProgressLineText(Figures(job.Progress(), total, TickCount() - startTick), title,
                                                  TerminalColumns(STDERR_FILENO), language));
        }
    }
    // An interrupt or a closed output that arrived during the last wait still counts.
    interrupted = interrupted || CliHost::InterruptFlag().exchange(false);
    outputClosed = outputClosed || (stdoutSink && stdoutSink->Closed());
    console.ClearProgress();

    // Without a report from the host, a default JobReport stands in.
    const JobReport report = host.Report().value_or(JobReport{});
    // The journal is removed only when the job ran to its end. Otherwise it is kept for --resume,
    // and Drain waits until the queued page records are on disk.
    if (!report.stopped && !interrupted && !outputClosed)
        journal.Remove();
    else
        journal.Drain(); // a resume skips every page done

    JobSummary summary;
    summary.report = report;
    summary.failures = host.Failures();
    summary.stdoutErrors = stdoutSink ? stdoutSink->WriteErrors() : 0;
    summary.resumedPages = resumeSource ? resumeSource->Skipped() : 0;
    summary.interrupted = interrupted;
    summary.outputClosed = outputClosed;
    summary.journalFailed = journal.Failed();
    summary.resultPath = resultPath;
    // Everything counts as written when no result line was left unwritten and no write to standard
    // output failed.
    const bool written = report.unwrittenLines == 0 && summary.stdoutErrors == 0;
    // Pages tried are those fetched plus those failed. For example, 0 fetched out of 12 tried
    // gives kExitNothingFetched, unless an interrupt or an unwritten line ranks first.
    summary.exitCode = JobExitCode(interrupted, written, report.pagesFetched + report.pagesFailed, report.pagesFetched);
    // A stats file that cannot be written turns success or nothing-fetched into kExitNotWritten;
    // an interrupted or not-written status is kept.
    if (options.statsJson && !WriteStatsFile(*options.statsJson, SummaryJson(summary))) {
        console.Line(Prefixed(Say(language, "cannot write ", "无法写入 ") + *options.statsJson + ": "
                              + std::strerror(errno)));
        if (summary.exitCode == kExitOk || summary.exitCode == kExitNothingFetched)
            summary.exitCode = kExitNotWritten;
    }
    if (!options.quiet) {
        // Chinese runs also print the engine's completion message, cut at its first CRLF so only
        // its first line is shown.
        if (language == Language::Chinese) {
            std::string completion = Utf8Text(CompletionMessage(report));
            if (const std::size_t cut = completion.find("\r\n"); cut != std::string::npos)
                completion.resize(cut);
            console.Line(completion);
        }
        for (const std::string& line : SummaryLines(summary, language))
            console.Line(line);
    }
    return summary.exitCode;
}

} // namespace harvina
