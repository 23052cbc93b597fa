// harvina-cli's argument parsing and input rules on random argument lists: the
// input is split at NUL bytes into arguments, and bytes 0x01-0x34 at the start
// of an argument stand for the known options, so short inputs reach every branch.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliInput.h"
#include "cli/CliOptions.h"
#include "tests/fuzz/FuzzHost.h"

using namespace harvina;

namespace {

// Arguments past the 64th are dropped, which bounds the work done for each input.
constexpr size_t kMaxArguments = 64;

// Maps the first byte through the table and keeps the rest as a suffix. For example, bytes 0x02
// then "x" give "--inputx": id 2 selects the second entry.
std::string Expand(const std::string& argument)
{
    static const char* const kOptions[] = {
        "-i", "--input", "-t", "--threads", "--suffix", "-o", "--save-dir", "--no-text", "--no-links",
        "--images-only", "--alt-fetch", "--stdout", "-q", "--demo", "--help", "--version", "--",
        "--output", "-d", "--append", "--jsonl", "--encoding", "--eol", "--form", "--suffix-match",
        "--keywords", "--engines", "--pages", "--print-urls", "--proxy", "-A", "-H", "--timeout",
        "--retries", "--rate", "--max-body", "-v", "--stats-json", "--resume", "-", "-qv", "-t",
        "--user-agent", "--header", "-V", "fleet", "enqueue", "work", "--redis", "--job", "--follow",
        "--consumer",
    };
    // Empty arguments stay empty.
    if (argument.empty())
        return argument;
    const auto id = static_cast<unsigned char>(argument[0]);
    // Byte 0 never reaches this point because the input is split at NULs, and bytes above the
    // table size pass through unchanged.
    if (id >= 1 && id <= std::size(kOptions))
        return kOptions[id - 1] + argument.substr(1);
    return argument;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The loop runs while start <= size, so a trailing NUL yields a final empty argument. For
    // example, "a\0" gives {"a", ""}, and empty input gives one empty argument.
    for (size_t start = 0; start <= bytes.size() && arguments.size() < kMaxArguments;) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.push_back(Expand(bytes.substr(start, end - start)));
        start = end + 1;
    }

    // Input length parity chooses the message language, so both languages' texts are exercised.
    const CliParseResult parsed = ParseCliArguments(arguments, size % 2 ? Language::Chinese : Language::English);
    // The invariants below are checked only when the parser accepted the arguments.
    if (parsed.error.empty()) {
        const CliOptions& options = parsed.options;
        if (options.threads < 1 || options.threads > 20)
            fuzz::Fail("thread count outside 1..20 accepted", bytes);
        if (options.pages < 1 || options.pages > kMaxSearchPages)
            fuzz::Fail("page count outside 1..10000 accepted", bytes);
        if (!ValidateRequestOptions(options.request).Ok())
            fuzz::Fail("request options that do not validate accepted", bytes);
        if (options.demo && (!options.inputs.empty() || options.keywordsFile))
            fuzz::Fail("--demo accepted with input", bytes);
        if ((options.saveDir && options.saveDir->empty()) || (options.output && options.output->empty()))
            fuzz::Fail("an empty output accepted", bytes);
        if (options.output && options.saveDir)
            fuzz::Fail("--output and --save-dir accepted together", bytes);
        if (options.append && !options.output)
            fuzz::Fail("--append accepted without --output", bytes);
        if (options.inputs.size() > arguments.size())
            fuzz::Fail("more inputs than arguments", bytes);
        // "-" as the keywords file or as any input counts as one use of standard input.
        size_t stdinUses = options.keywordsFile == "-" ? 1 : 0;
        for (const CliInputName& input : options.inputs) {
            stdinUses += input.text == "-";
            (void)LooksLikeAddress(input.text);
        }
        if (stdinUses > 1)
            fuzz::Fail("standard input accepted twice", bytes);
        // Any command other than Job must come with both --redis and --job.
        if (options.command != CliCommand::Job && (!options.redisUrl || !options.jobName))
            fuzz::Fail("a fleet command accepted without --redis and --job", bytes);
        if (options.command == CliCommand::Job && (options.redisUrl || options.jobName || options.follow))
            fuzz::Fail("a fleet option accepted for a job", bytes);
    }
    // Raw contents, as read from a file or standard input.
    const std::string box = InputBoxText(bytes);
    // Every line feed must follow a carriage return; a line feed at position 0 has nothing before
    // it and fails.
    for (size_t at = box.find('\n'); at != std::string::npos; at = box.find('\n', at + 1)) {
        if (at == 0 || box[at - 1] != '\r')
            fuzz::Fail("the input box holds a bare line feed", bytes);
    }
    return 0;
}
