/*
 * Parses the command line in the locale's language and answers help and version at once. For
 * commands that take input, it gathers that input and stops with a usage error if it has a
 * problem. It then either echoes the gathered addresses, or hands off to the fleet runner or the
 * job runner and returns their exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliFleet.h"
#include "cli/CliHelp.h"
#include "cli/CliInput.h"
#include "cli/CliLanguage.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/ExitCode.h"

using namespace harvina;

namespace {

constexpr const char* kVersion = "harvina-cli 1.2.1.0";

// Usage errors go to stderr with a hint in the chosen language and always yield kExitUsage.
int UsageError(const std::string& message, Language language)
{
    std::fprintf(stderr, "harvina-cli: %s\n%s\n", message.c_str(),
                 Say(language, "Try 'harvina-cli --help'.", "用 'harvina-cli --help' 查看用法。").c_str());
    return kExitUsage;
}

std::string InputProblemText(const GatheredInput& input, Language language)
{
    switch (input.problem) {
    case InputProblem::None: break;
    case InputProblem::Missing:
        return Say(language, "no such file, and not an address: ", "文件不存在，也不像网址：") + input.culprit;
    case InputProblem::Folder:
        return Say(language, "a folder is no input: ", "文件夹不能作为输入：") + input.culprit;
    case InputProblem::Unreadable:
        return Say(language, "cannot read ", "无法读取 ") + input.culprit;
    case InputProblem::TooLarge:
        return input.culprit + Say(language, " is larger than 256 MB", " 大于 256 MB");
    }
    // Reached only through the None case, which gives an empty text; main calls this only when a
    // problem is set.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const Language language = LocaleLanguage();
    const CliParseResult parsed = ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), language);
    if (!parsed.error.empty())
        return UsageError(parsed.error, language);
    const CliOptions& options = parsed.options;
    if (options.help) {
        std::fputs(CliUsage(language).c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::puts(kVersion);
        return kExitOk;
    }
    // Only Job and FleetEnqueue gather input; other commands get a default-constructed
    // GatheredInput.
    const bool takesInput = options.command == CliCommand::Job || options.command == CliCommand::FleetEnqueue;
    const GatheredInput input = takesInput ? GatherInput(options) : GatheredInput{};
    if (input.problem != InputProblem::None)
        return UsageError(InputProblemText(input, language), language);
    // Echoes the gathered text with every '\r' dropped, plus one final newline when anything
    // remains: "a\r\nb" becomes "a\nb\n". It succeeds only if fwrite takes every byte and fflush
    // reports no error.
    if (options.printUrls) {
        std::string text;
        for (const char c : input.boxText)
            if (c != '\r')
                text += c;
        if (!text.empty())
            text += '\n';
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        return written ? kExitOk : kExitNotWritten;
    }
    // Every command other than Job, including FleetEnqueue, goes to RunFleetCommand.
    if (options.command != CliCommand::Job)
        return RunFleetCommand(options, input, language);
    return RunJob(options, input, language);
}
