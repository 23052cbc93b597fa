#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/DomainForm.h"
#include "engine/ResultFile.h"
#include "engine/SuffixMatch.h"
#include "web/RequestOptions.h"
#include "web/SearchUrls.h"
#include "wording/FetchWording.h"

namespace harvina {

// One input named on the command line, in the order given.
struct CliInputName {
    enum class Kind {
        Argument,  // an address, a list file, or "-" for standard input
        InputFile, // -i: a file of input lines (addresses or list files), or "-"
    };
    Kind kind = Kind::Argument;
    std::string text; // as typed (UTF-8)
};

// What the command line runs: a job, or one of the fleet's commands on a
// job shared over Redis ("harvina-cli fleet enqueue|work|collect|status").
enum class CliCommand { Job, FleetEnqueue, FleetWork, FleetCollect, FleetStatus };

// What standard output carries.
enum class StdoutForm { Nothing, Lines, JsonLines };

// What the command line asks for. Texts are as typed (UTF-8).
struct CliOptions {
    CliCommand command = CliCommand::Job;
    std::vector<CliInputName> inputs;
    // Search result pages: keywords from a file ("-": standard input).
    std::optional<std::string> keywordsFile;
    SearchEngineChoice engines{true, true, true};
    int pages = 80; // the generator window's default
    bool printUrls = false;

    int threads = 6;
    bool extractText = true;
    bool extractLinks = true;
    bool imagesOnly = false;
    std::optional<std::string> suffixList; // present: the restriction is on
    SuffixMatch suffixMatch = SuffixMatch::Contains;
    DomainForm form = DomainForm::Host;

    std::optional<std::string> output;  // this result file
    std::optional<std::string> saveDir; // or a dated one in this folder
    bool append = false;
    ResultEncoding encoding = ResultEncoding::Gb18030;
    LineEnd lineEnd = LineEnd::CrLf;
    StdoutForm stdoutForm = StdoutForm::Nothing;
    std::optional<std::string> statsJson;
    bool resume = false;

    RequestOptions request;
    bool altFetch = false;

    bool quiet = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool demo = false;

    // The fleet's commands.
    std::optional<std::string> redisUrl;
    std::optional<std::string> jobName;
    std::optional<std::string> consumer; // a worker's name in the job
    bool follow = false;                  // work or collect until stopped / the job is done
    // How long a page may stay taken by a silent worker before another claims it.
    std::optional<double> claimTimeoutSeconds;
};

struct CliParseResult {
    CliOptions options;
    std::string error; // non-empty: a usage error, worded in the language asked for (UTF-8)
};

// Options and inputs of an argument list. Long options take "--name value"
// or "--name=value"; short ones may be joined ("-qv", "-t3", "-Hname: v").
// "-" is an input (standard input); after "--" every argument is an input.
// Only the arguments are judged here; whether input files exist is not.
// "fleet COMMAND" as the first two arguments chooses a fleet command, which
// needs --redis and --job and takes the options that make sense for it.
[[nodiscard]] CliParseResult ParseCliArguments(const std::vector<std::string>& arguments,
                                               Language language = Language::English);

} // namespace harvina
