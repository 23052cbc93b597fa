#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliInput.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/DemoSite.h"
#include "engine/ExtractionJob.h"
#include "engine/InputLinesSource.h"
#include "platform/Charset.h"
#include "wording/JobWording.h"

using namespace harvina;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitResultFile = 1;
constexpr const char* kVersion = "harvina-cli 1.2.1.0";
constexpr const char* kDefaultSuffixes = ".com|.cn|.net";
constexpr const char* kDefaultFolderName = "域名提取结果";
constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// The whole stream, or nothing when it is larger than the cap.
bool ReadCapped(std::istream& in, std::string& contents)
{
    contents.clear();
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (contents.size() + static_cast<std::size_t>(in.gcount()) > kMaxInputBytes)
            return false;
        contents.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return true;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "harvina-cli: %s\nTry 'harvina-cli --help'.\n", message.c_str());
    return kExitUsage;
}

// Local text for the terminal, CR LF turned into plain line breaks.
std::string TerminalText(const std::string& local)
{
    std::string utf8 = Utf8Text(local);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n'))
            out += utf8[i];
    return out;
}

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

} // namespace

int main(int argc, char** argv)
{
    const CliParseResult parsed = ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty())
        return UsageError(parsed.error);
    const CliOptions& options = parsed.options;
    if (options.help) {
        std::fputs(CliUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(kVersion);
        return 0;
    }

    DemoSite demo;
    std::string inputText;
    if (options.demo) {
        if (!demo.Start()) {
            std::fputs("harvina-cli: the demo site could not be started\n", stderr);
            return kExitResultFile;
        }
        inputText = demo.InputText();
    } else if (options.inputFile) {
        std::ifstream in(*options.inputFile, std::ios::binary);
        std::string contents;
        if (!in)
            return UsageError("cannot read the input file " + *options.inputFile);
        if (!ReadCapped(in, contents))
            return UsageError("the input file is larger than 256 MB");
        inputText = InputBoxText(contents);
    } else if (!options.inputs.empty()) {
        inputText = InputBoxText(options.inputs);
    } else {
        if (!options.quiet && ::isatty(STDIN_FILENO))
            std::fputs("harvina-cli: reading addresses from standard input, one per line (end with Ctrl-D)\n", stderr);
        std::string contents;
        if (!ReadCapped(std::cin, contents))
            return UsageError("the standard input is larger than 256 MB");
        inputText = InputBoxText(contents);
    }

    JobSetup setup;
    setup.saveFolder = LocalPath(options.saveDir.value_or(DefaultSaveFolder()));
    setup.suffixText = LocalText(options.suffixList.value_or(kDefaultSuffixes));
    setup.secondFetchPath = options.altFetch;
    CliJobOptions jobOptions;
    jobOptions.restrictSuffix = options.suffixList.has_value();
    jobOptions.threadIndex = options.threads - 1;
    jobOptions.extractText = options.extractText;
    jobOptions.extractLinks = options.extractLinks;
    jobOptions.imagesOnly = options.imagesOnly;

    CliHost host(jobOptions);
    Console console(options.printDomains, !options.quiet && ::isatty(STDERR_FILENO));
    CliHost::InstallInterruptHandler();
    ExtractionJob job(host, std::move(setup), std::make_unique<InputLinesSource>(inputText));
    if (options.printDomains)
        job.AddSink(console);
    const JobStart start = job.Start();
    if (!start.started) {
        console.Error(Utf8Text(ResultFileErrorMessage(start.resultPath)));
        return kExitResultFile;
    }
    if (!options.quiet)
        console.Info(Utf8Text(LocalText("结果文件：") + start.resultPath));
    while (!job.WaitFor(std::chrono::milliseconds(100))) {
        if (CliHost::InterruptFlag().exchange(false))
            job.RequestStop();
        console.DrawProgress(job.Progress(), host.LastTitle());
    }
    if (!options.quiet) {
        if (const std::optional<JobReport> report = host.Report())
            console.Info(TerminalText(CompletionMessage(*report)));
    }
    return 0;
}
