/*
 * Parses the command-line arguments into CliOptions and returns the first error as text in the
 * chosen language. OptionTable builds one OptionRule per option, pairing its names with a handler
 * that either takes a value or sets a flag. ParseCliArguments looks each argument up in that
 * table, after an optional leading "fleet" command. Handlers judge single values; afterwards
 * CheckCombination, with CheckFleetCombination inside it, rejects choices that clash and validates
 * the request options last. Parsing stops at the first error.
 */
#include "cli/CliOptions.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "cli/CliLanguage.h"
#include "platform/Charset.h"

namespace harvina {

namespace {

constexpr int kMinThreads = 1;
constexpr int kMaxThreads = 20;
// A page taken by a worker that went silent is claimed by another after this long.
constexpr double kMinClaimSeconds = 0.1;
constexpr double kMaxClaimSeconds = 86400;

// What an option does with its value; false (and `error` set) when the
// value is not one it takes.
using ValueHandler = std::function<bool(CliOptions&, const std::string& value, std::string& error)>;
using FlagHandler = std::function<void(CliOptions&)>;

// A row of the option table: takeValue is set for options with a value and setFlag for flags, and
// ParseCliArguments tells the two apart by whether takeValue is empty.
struct OptionRule {
    char shortName; // 0: none
    const char* longName;
    ValueHandler takeValue; // empty: a flag
    FlagHandler setFlag;
};

// Succeeds only when the whole non-empty text is one number of type Number: "12" passes, while
// "12x", " 12" and "" fail, and a value out of the type's range fails with result_out_of_range.
template <typename Number>
bool ParseNumber(const std::string& text, Number& number)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

bool ParseSeconds(const std::string& text, double& seconds)
{
    // Rejects infinities and NaN, which from_chars reads from "inf" or "nan".
    return ParseNumber(text, seconds) && std::isfinite(seconds);
}

// Bytes, with an optional binary suffix as curl takes it: 512k, 64M, 1G.
bool ParseBytes(std::string text, std::size_t& bytes)
{
    // Example: "64M" sets unit to 2^20 and parses 64, giving 67108864 bytes; "512" has no suffix
    // and stays in bytes; a lone "k" leaves empty text and fails.
    std::size_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'k': case 'K': unit = std::size_t{1} << 10; break;
        case 'm': case 'M': unit = std::size_t{1} << 20; break;
        case 'g': case 'G': unit = std::size_t{1} << 30; break;
        default: break;
        }
        if (unit != 1)
            text.pop_back();
    }
    unsigned long long value = 0;
    // Comparing value with the limit divided by unit keeps the multiplication below from
    // overflowing and keeps the result within kHardMaxBodyBytes.
    if (!ParseNumber(text, value) || value > kHardMaxBodyBytes / unit)
        return false;
    bytes = static_cast<std::size_t>(value) * unit;
    return true;
}

// A choice among names: the index of `text` in `names`, or -1.
int Choice(const std::string& text, std::initializer_list<const char*> names)
{
    // Exact, case-sensitive comparison; the returned index follows the order of names.
    int index = 0;
    for (const char* name : names) {
        if (text == name)
            return index;
        ++index;
    }
    return -1;
}

bool ParseEngines(const std::string& text, SearchEngineChoice& engines)
{
    // Cleared first, so a later --engines replaces an earlier one instead of adding to it.
    engines = SearchEngineChoice{};
    std::size_t start = 0;
    bool any = false;
    // Example: "baidu,360" sets baidu and so360; an empty item, as in "baidu,," or an empty text,
    // matches no name and fails the whole list.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        if (name == "baidu")
            engines.baidu = true;
        else if (name == "sogou")
            engines.sogou = true;
        else if (name == "360" || name == "so")
            engines.so360 = true;
        else
            return false;
        any = true;
        start = comma + 1;
    }
    return any;
}

// None maps to empty text, which the handlers and CheckCombination take as no error.
std::string RequestOptionText(RequestOptionError error, Language language)
{
    switch (error) {
    case RequestOptionError::None: return {};
    case RequestOptionError::ProxyScheme:
        return Say(language, "the proxy must be http, https, socks5 or socks5h",
                   "代理只能是 http、https、socks5 或 socks5h");
    case RequestOptionError::ProxyAddress:
        return Say(language, "the proxy needs a host and a port from 1 to 65535", "代理需要主机名和 1 到 65535 的端口");
    case RequestOptionError::HeaderLineBreak:
        return Say(language, "a header may not hold CR or LF", "请求头不能含有回车或换行");
    case RequestOptionError::HeaderNoColon:
        return Say(language, "a header is written \"Name: value\"", "请求头的写法是 \"名称: 值\"");
    case RequestOptionError::HeaderName:
        return Say(language, "a header name is letters, digits and !#$%&'*+-.^_`|~",
                   "请求头名称只能由字母、数字和 !#$%&'*+-.^_`|~ 组成");
    case RequestOptionError::HeaderTooLong:
        return Say(language, "a header line may hold at most 8192 bytes", "请求头一行最多 8192 字节");
    case RequestOptionError::TooManyHeaders:
        return Say(language, "at most 100 headers", "请求头最多 100 个");
    case RequestOptionError::UserAgentLineBreak:
        return Say(language, "the user agent may not hold CR or LF", "用户代理不能含有回车或换行");
    case RequestOptionError::Timeout:
        return Say(language, "--timeout takes seconds from 1 to 86400", "--timeout 取 1 到 86400 秒");
    case RequestOptionError::Retries:
        return Say(language, "--retries takes 0 to 10", "--retries 取 0 到 10");
    case RequestOptionError::RetryDelay:
        return Say(language, "bad retry delay", "重试间隔无效");
    case RequestOptionError::Rate:
        return Say(language, "--rate takes pages per second above 0, at most 1000",
                   "--rate 取每秒页数，大于 0，最多 1000");
    case RequestOptionError::MaxBody:
        return Say(language, "--max-body takes 1 byte to 1G", "--max-body 取 1 字节到 1G");
    }
    return {};
}

// Built per parse so that every message is in language; the handlers capture only language and
// bad, never the table.
std::vector<OptionRule> OptionTable(Language language)
{
    // Sets the message and yields false, so a handler can be written as check || bad(...).
    const auto bad = [language](std::string& error, const char* english, const char* chinese) {
        error = Say(language, english, chinese);
        return false;
    };
    std::vector<OptionRule> table = {
        {'i', "input", [](CliOptions& o, const std::string& v, std::string&) {
             // Each -i adds another input file, kept in command-line order among the other inputs.
             o.inputs.push_back({CliInputName::Kind::InputFile, v});
             return true;
         }, {}},
        {0, "keywords", [](CliOptions& o, const std::string& v, std::string&) {
             o.keywordsFile = v;
             return true;
         }, {}},
        {0, "engines", [bad](CliOptions& o, const std::string& v, std::string& e) {
             return ParseEngines(v, o.engines)
                    || bad(e, "--engines takes a list of baidu, sogou and 360, such as baidu,360",
                           "--engines 取 baidu、sogou、360 组成的列表，如 baidu,360");
         }, {}},
        {0, "pages", [bad](CliOptions& o, const std::string& v, std::string& e) {
             return (ParseNumber(v, o.pages) && o.pages >= 1 && o.pages <= kMaxSearchPages)
                    || bad(e, "--pages takes 1 to 10000", "--pages 取 1 到 10000");
         }, {}},
        {0, "print-urls", {}, [](CliOptions& o) { o.printUrls = true; }},
        {'t', "threads", [bad](CliOptions& o, const std::string& v, std::string& e) {
             return (ParseNumber(v, o.threads) && o.threads >= kMinThreads && o.threads <= kMaxThreads)
                    || bad(e, "the thread count must be 1 to 20", "线程数必须是 1 到 20");
         }, {}},
        {0, "no-text", {}, [](CliOptions& o) { o.extractText = false; }},
        {0, "no-links", {}, [](CliOptions& o) { o.extractLinks = false; }},
        {0, "images-only", {}, [](CliOptions& o) { o.imagesOnly = true; }},
        {0, "suffix", [](CliOptions& o, const std::string& v, std::string&) {
             o.suffixList = v;
             return true;
         }, {}},
        {0, "suffix-match", [bad](CliOptions& o, const std::string& v, std::string& e) {
             const int index = Choice(v, {"contains", "end"});
             // The field is set even for a bad value, but the false return makes the parse fail.
             o.suffixMatch = index == 1 ? SuffixMatch::End : SuffixMatch::Contains;
             return index >= 0 || bad(e, "--suffix-match takes contains or end", "--suffix-match 取 contains 或 end");
         }, {}},
        {0, "form", [bad](CliOptions& o, const std::string& v, std::string& e) {
             const int index = Choice(v, {"host", "registrable", "ascii", "unicode"});
             // kForms follows the order of the names given to Choice, so the index maps straight
             // across.
             constexpr DomainForm kForms[] = {DomainForm::Host, DomainForm::Registrable, DomainForm::Ascii,
                                              DomainForm::Unicode};
             if (index >= 0)
                 o.form = kForms[index];
             return index >= 0 || bad(e, "--form takes host, registrable, ascii or unicode",
                                      "--form 取 host、registrable、ascii 或 unicode");
         }, {}},
        {'o', "output", [bad](CliOptions& o, const std::string& v, std::string& e) {
             o.output = v;
             // The value is stored first; an empty file name then fails.
             return !v.empty() || bad(e, "--output needs a file name", "--output 需要文件名");
         }, {}},
        {'d', "save-dir", [bad](CliOptions& o, const std::string& v, std::string& e) {
             o.saveDir = v;
             return !v.empty() || bad(e, "--save-dir needs a folder", "--save-dir 需要文件夹");
         }, {}},
        {0, "append", {}, [](CliOptions& o) { o.append = true; }},
        {0, "encoding", [bad](CliOptions& o, const std::string& v, std::string& e) {
             // Indexes 1, 2 and 4 are UTF-8 spellings and 0 and 3 mean GB18030; only these exact
             // cases are accepted, so "Utf-8" fails.
             const int index = Choice(v, {"gb18030", "utf-8", "utf8", "GB18030", "UTF-8"});
             o.encoding = index == 1 || index == 2 || index == 4 ? ResultEncoding::Utf8 : ResultEncoding::Gb18030;
             return index >= 0 || bad(e, "--encoding takes gb18030 or utf-8", "--encoding 取 gb18030 或 utf-8");
         }, {}},
        {0, "eol", [bad](CliOptions& o, const std::string& v, std::string& e) {
             const int index = Choice(v, {"crlf", "lf"});
             o.lineEnd = index == 1 ? LineEnd::Lf : LineEnd::CrLf;
             return index >= 0 || bad(e, "--eol takes crlf or lf", "--eol 取 crlf 或 lf");
         }, {}},
        {0, "stdout", {}, [](CliOptions& o) { o.stdoutForm = StdoutForm::Lines; }},
        {0, "jsonl", {}, [](CliOptions& o) { o.stdoutForm = StdoutForm::JsonLines; }},
        {0, "stats-json", [bad](CliOptions& o, const std::string& v, std::string& e) {
             o.statsJson = v;
             return !v.empty() || bad(e, "--stats-json needs a file name", "--stats-json 需要文件名");
         }, {}},
        {0, "resume", {}, [](CliOptions& o) { o.resume = true; }},
        {0, "proxy", [language](CliOptions& o, const std::string& v, std::string& e) {
             // Converted to local text before the check; an empty message from RequestOptionText
             // means the proxy passed.
             o.request.proxy = LocalText(v);
             e = RequestOptionText(CheckProxyUrl(o.request.proxy), language);
             return e.empty();
         }, {}},
        {'A', "user-agent", [](CliOptions& o, const std::string& v, std::string&) {
             o.request.userAgent = LocalText(v);
             return true;
         }, {}},
        {'H', "header", [language](CliOptions& o, const std::string& v, std::string& e) {
             // Each -H appends a header, and only the new line is checked here.
             o.request.headers.push_back(LocalText(v));
             e = RequestOptionText(CheckHeaderLine(o.request.headers.back()), language);
             return e.empty();
         }, {}},
        {0, "timeout", [](CliOptions& o, const std::string& v, std::string&) {
             // Always returns true: text that is not a finite number is stored as -1. The verdict
             // is left to the request-option validation run by CheckCombination, whose message
             // names the accepted range.
             if (!ParseSeconds(v, o.request.timeoutSeconds))
                 o.request.timeoutSeconds = -1;
             return true;
         }, {}},
        {0, "retries", [](CliOptions& o, const std::string& v, std::string&) {
             if (!ParseNumber(v, o.request.retries))
                 o.request.retries = -1;
             return true;
         }, {}},
        {0, "rate", [](CliOptions& o, const std::string& v, std::string&) {
             // A rate of 0 is stored as -1 too, treated like text that is not a number.
             if (!ParseSeconds(v, o.request.pagesPerSecond) || o.request.pagesPerSecond == 0)
                 o.request.pagesPerSecond = -1;
             return true;
         }, {}},
        {0, "max-body", [](CliOptions& o, const std::string& v, std::string&) {
             // 0 bytes stands for bad text, though ParseBytes itself also accepts "0".
             if (!ParseBytes(v, o.request.maxBodyBytes))
                 o.request.maxBodyBytes = 0;
             return true;
         }, {}},
        {0, "alt-fetch", {}, [](CliOptions& o) { o.altFetch = true; }},
        {'q', "quiet", {}, [](CliOptions& o) { o.quiet = true; }},
        {'v', "verbose", {}, [](CliOptions& o) { o.verbose = true; }},
        {0, "demo", {}, [](CliOptions& o) { o.demo = true; }},
        {0, "redis", [](CliOptions& o, const std::string& v, std::string&) {
             o.redisUrl = v;
             return true;
         }, {}},
        {0, "job", [](CliOptions& o, const std::string& v, std::string&) {
             o.jobName = v;
             return true;
         }, {}},
        {0, "consumer", [](CliOptions& o, const std::string& v, std::string&) {
             o.consumer = v;
             return true;
         }, {}},
        {0, "follow", {}, [](CliOptions& o) { o.follow = true; }},
        {0, "claim-timeout", [](CliOptions& o, const std::string& v, std::string&) {
             double seconds = 0;
             // -1 marks bad text. It still counts as given, so CheckFleetCombination reports it,
             // either with the range message or as a fleet-only option given to a job.
             o.claimTimeoutSeconds = ParseSeconds(v, seconds) ? seconds : -1;
             return true;
         }, {}},
        {'h', "help", {}, [](CliOptions& o) { o.help = true; }},
        {'V', "version", {}, [](CliOptions& o) { o.version = true; }},
    };
    return table;
}

// Linear search; name arrives without the leading dashes.
const OptionRule* FindLong(const std::vector<OptionRule>& table, std::string_view name)
{
    for (const OptionRule& rule : table)
        if (name == rule.longName)
            return &rule;
    return nullptr;
}

const OptionRule* FindShort(const std::vector<OptionRule>& table, char name)
{
    for (const OptionRule& rule : table)
        if (rule.shortName != 0 && rule.shortName == name)
            return &rule;
    return nullptr;
}

// The fleet's commands take --redis and --job, and only the options that
// have a meaning for them; a job takes none of the fleet's.
std::string CheckFleetCombination(const CliOptions& o, Language language)
{
    // Job is the command left in place when no fleet command was chosen.
    const bool fleet = o.command != CliCommand::Job;
    if (!fleet)
        return o.redisUrl || o.jobName || o.consumer || o.follow || o.claimTimeoutSeconds
                   ? Say(language, "--redis, --job, --consumer and --follow belong to the fleet commands",
                         "--redis、--job、--consumer 和 --follow 只用于 fleet 命令")
                   : std::string();
    if (!o.redisUrl || !o.jobName)
        return Say(language, "the fleet commands need --redis URL and --job NAME",
                   "fleet 命令需要 --redis 地址和 --job 名称");
    // Of the fleet commands, only enqueue takes inputs or a keywords file.
    if (o.command != CliCommand::FleetEnqueue && (!o.inputs.empty() || o.keywordsFile))
        return Say(language, "only fleet enqueue takes input", "只有 fleet enqueue 接受输入");
    if (o.consumer && o.command != CliCommand::FleetWork)
        return Say(language, "--consumer belongs to fleet work", "--consumer 只用于 fleet work");
    if (o.claimTimeoutSeconds && o.command != CliCommand::FleetWork)
        return Say(language, "--claim-timeout belongs to fleet work", "--claim-timeout 只用于 fleet work");
    // Reached only for fleet work, since the test before rejects it anywhere else; a -1 from bad
    // text fails here.
    if (o.claimTimeoutSeconds && (*o.claimTimeoutSeconds < kMinClaimSeconds || *o.claimTimeoutSeconds > kMaxClaimSeconds))
        return Say(language, "--claim-timeout takes seconds from 0.1 to 86400", "--claim-timeout 取 0.1 到 86400 秒");
    if (o.follow && o.command != CliCommand::FleetWork && o.command != CliCommand::FleetCollect)
        return Say(language, "--follow belongs to fleet work and fleet collect",
                   "--follow 只用于 fleet work 和 fleet collect");
    // Any output choice counts as writing, including a stdout form other than Nothing.
    const bool writes = o.output || o.saveDir || o.append || o.stdoutForm != StdoutForm::Nothing;
    if (o.command != CliCommand::FleetCollect && writes)
        return Say(language, "only fleet collect writes a result", "只有 fleet collect 写出结果");
    // These four are refused for every fleet command.
    if (o.resume || o.demo || o.printUrls || o.statsJson)
        return Say(language, "--resume, --demo, --print-urls and --stats-json are not fleet options",
                   "--resume、--demo、--print-urls 和 --stats-json 不能用于 fleet 命令");
    return {};
}

// Choices that each look fine alone but not together.
std::string CheckCombination(const CliOptions& o, Language language)
{
    // The fleet rules come first, so their message wins over the general ones below.
    if (std::string fleet = CheckFleetCombination(o, language); !fleet.empty())
        return fleet;
    if (o.output && o.saveDir)
        return Say(language, "give either --output or --save-dir, not both", "--output 与 --save-dir 只能给一个");
    if (o.demo && (!o.inputs.empty() || o.keywordsFile))
        return Say(language, "--demo brings its own input", "--demo 自带输入");
    if (o.printUrls && (!o.keywordsFile || !o.inputs.empty()))
        return Say(language, "--print-urls takes --keywords and no other input",
                   "--print-urls 只用于 --keywords，不能有其他输入");
    if (o.append && !o.output)
        return Say(language, "--append needs --output", "--append 需要 --output");
    // Counts every "-" among the keywords and the inputs, whether given as an argument or with -i.
    // GatherInput adds its own "-" only when there is no input and no keywords, so that never
    // becomes a second use.
    int stdinUses = o.keywordsFile == "-" ? 1 : 0;
    for (const CliInputName& input : o.inputs)
        stdinUses += input.text == "-" ? 1 : 0;
    if (stdinUses > 1)
        return Say(language, "standard input (-) can be read only once", "标准输入（-）只能读取一次");
    // Last, the request options are validated as a whole; None gives empty text, meaning no error.
    return RequestOptionText(ValidateRequestOptions(o.request).error, language);
}

} // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& arguments, Language language)
{
    CliParseResult result;
    CliOptions& options = result.options;
    const std::vector<OptionRule> table = OptionTable(language);
    std::string& error = result.error;
    const auto unknown = [&](const std::string& name) {
        error = Say(language, "unknown option ", "未知选项 ") + name;
    };
    const auto needsValue = [&](const std::string& name) {
        error = Say(language, "option ", "选项 ") + name + Say(language, " needs a value", " 需要一个值");
    };
    bool onlyInputs = false;
    std::size_t first = 0;
    // "fleet" is recognized only as the very first argument; anywhere else it is just an input.
    if (!arguments.empty() && arguments[0] == "fleet") {
        constexpr std::pair<const char*, CliCommand> kCommands[] = {
            {"enqueue", CliCommand::FleetEnqueue}, {"work", CliCommand::FleetWork},
            {"collect", CliCommand::FleetCollect}, {"status", CliCommand::FleetStatus}};
        // A missing or unknown second word leaves command at Job, which is then reported as an
        // error.
        for (const auto& [name, command] : kCommands)
            if (arguments.size() > 1 && arguments[1] == name)
                options.command = command;
        if (options.command == CliCommand::Job) {
            error = Say(language, "fleet takes enqueue, work, collect or status",
                        "fleet 后面应为 enqueue、work、collect 或 status");
            return result;
        }
        // Options start after "fleet" and its command word.
        first = 2;
    }
    for (std::size_t i = first; i < arguments.size() && error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-", anything not starting with '-', and everything after "--" become inputs; the
        // lone "-" later means standard input.
        if (onlyInputs || argument.size() < 2 || argument[0] != '-') {
            options.inputs.push_back({CliInputName::Kind::Argument, argument});
            continue;
        }
        if (argument == "--") {
            onlyInputs = true;
            continue;
        }
        // rfind at position 0 is a prefix test for "--".
        if (argument.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--header=A: b=c" gives the value "A: b=c".
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const OptionRule* rule = FindLong(table, std::string_view(name).substr(2));
            if (!rule) {
                unknown(name);
            } else if (!rule->takeValue) {
                if (equals != std::string::npos)
                    error = Say(language, "option ", "选项 ") + name + Say(language, " takes no value", " 不取值");
                else
                    rule->setFlag(options);
            } else if (equals != std::string::npos) {
                rule->takeValue(options, argument.substr(equals + 1), error);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value even if it starts with '-', so "--output
                // -q" names a file "-q".
                rule->takeValue(options, arguments[++i], error);
            } else {
                needsValue(name);
            }
            continue;
        }
        // A cluster of short options; one that takes a value takes the rest.
        for (std::size_t k = 1; k < argument.size() && error.empty(); ++k) {
            // Example: "-qv" sets quiet and verbose, "-t4" gives -t the value "4", and "-qt 4"
            // sets quiet and then gives -t the next argument.
            const std::string name = std::string("-") + argument[k];
            const OptionRule* rule = FindShort(table, argument[k]);
            if (!rule) {
                unknown(name);
            } else if (!rule->takeValue) {
                rule->setFlag(options);
            } else {
                if (k + 1 < argument.size())
                    rule->takeValue(options, argument.substr(k + 1), error);
                else if (i + 1 < arguments.size())
                    rule->takeValue(options, arguments[++i], error);
                else
                    needsValue(name);
                // The rest of the cluster, or the next argument, was used as the value, so the
                // scan of this cluster stops.
                break;
            }
        }
    }
    // Combination checks run only when every single argument was accepted, so at most one error is
    // reported.
    if (error.empty())
        error = CheckCombination(options, language);
    return result;
}

} // namespace harvina
