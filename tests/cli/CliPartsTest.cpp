// The command line's parts that need no process: the argument parser, the
// input rules, the JSON and progress-line texts, the journal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/CliInput.h"
#include "cli/CliOptions.h"
#include "cli/JobJournal.h"
#include "cli/JsonText.h"
#include "cli/ProgressLine.h"
#include "cli/ResumePlan.h"
#include "platform/Charset.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using test::ReadFile;
using test::TempFolder;
using ::testing::HasSubstr;

TEST(CliArguments, ParsesEveryOptionLongShortAndJoined)
{
    // One list covers each argument form: a joined short value ("-t3", "-HX-A: 1"), bundled flags
    // ("-qv"), "--name=value", and separate values. The "--" makes "--not-an-option" an input.
    const CliParseResult parsed = ParseCliArguments(
        {"-t3", "-qv", "--no-text", "--no-links", "--images-only", "--suffix", ".com|.cn", "--suffix-match=end",
         "--form", "registrable", "-o", "out.txt", "--append", "--encoding", "utf-8", "--eol=lf", "--jsonl",
         "--stats-json", "s.json", "--proxy", "socks5h://127.0.0.1:1080", "-A", "agent/1", "-HX-A: 1",
         "--header", "X-B: 2", "--timeout", "2.5", "--retries", "3", "--rate", "4", "--max-body", "512k",
         "--alt-fetch", "-i", "list.txt", "--keywords", "k.txt", "--engines", "sogou,360", "--pages", "2",
         "http://a/", "-", "--", "--not-an-option"});
    ASSERT_EQ(parsed.error, "");
    const CliOptions& o = parsed.options;
    EXPECT_EQ(o.threads, 3);
    // Bundled "-qv" sets both quiet and verbose; the parser does not treat them as exclusive.
    EXPECT_TRUE(o.quiet && o.verbose && o.imagesOnly && o.append && o.altFetch);
    EXPECT_FALSE(o.extractText || o.extractLinks);
    EXPECT_EQ(o.suffixList, ".com|.cn");
    EXPECT_EQ(o.suffixMatch, SuffixMatch::End);
    EXPECT_EQ(o.form, DomainForm::Registrable);
    EXPECT_EQ(o.output, "out.txt");
    EXPECT_EQ(o.encoding, ResultEncoding::Utf8);
    EXPECT_EQ(o.lineEnd, LineEnd::Lf);
    EXPECT_EQ(o.stdoutForm, StdoutForm::JsonLines);
    EXPECT_EQ(o.statsJson, "s.json");
    EXPECT_EQ(o.request.proxy, "socks5h://127.0.0.1:1080");
    EXPECT_EQ(o.request.userAgent, "agent/1");
    // The joined -H and the separate --header both add to one list, in command-line order.
    EXPECT_EQ(o.request.headers, (std::vector<std::string>{"X-A: 1", "X-B: 2"}));
    EXPECT_DOUBLE_EQ(o.request.timeoutSeconds, 2.5);
    EXPECT_EQ(o.request.retries, 3);
    EXPECT_DOUBLE_EQ(o.request.pagesPerSecond, 4);
    // A "k" suffix multiplies by 1024: "512k" is 524288 bytes.
    EXPECT_EQ(o.request.maxBodyBytes, 512u * 1024u);
    EXPECT_EQ(o.keywordsFile, "k.txt");
    EXPECT_FALSE(o.engines.baidu);
    // Listing engines turns on only those named, so baidu, which is absent, is off.
    EXPECT_TRUE(o.engines.sogou && o.engines.so360);
    EXPECT_EQ(o.pages, 2);
    std::vector<std::string> inputs;
    for (const CliInputName& input : o.inputs)
        inputs.push_back((input.kind == CliInputName::Kind::InputFile ? "i:" : "") + input.text);
    // Inputs keep their command-line order. Only the "-i" entry is marked as an input file, and
    // "-" and anything after "--" stay plain inputs.
    EXPECT_EQ(inputs, (std::vector<std::string>{"i:list.txt", "http://a/", "-", "--not-an-option"}));

    const CliOptions defaults = ParseCliArguments({}).options;
    EXPECT_EQ(defaults.threads, 6);
    EXPECT_EQ(defaults.pages, 80);
    EXPECT_DOUBLE_EQ(defaults.request.timeoutSeconds, 60);
    EXPECT_EQ(defaults.request.retries, 0);
    EXPECT_EQ(defaults.request.pagesPerSecond, 0);
    // The default body limit is 64 << 20 bytes, i.e. 64 MiB.
    EXPECT_EQ(defaults.request.maxBodyBytes, 64u << 20);
    EXPECT_EQ(defaults.encoding, ResultEncoding::Gb18030);
    EXPECT_EQ(defaults.lineEnd, LineEnd::CrLf);
    EXPECT_EQ(defaults.form, DomainForm::Host);
    EXPECT_EQ(defaults.suffixMatch, SuffixMatch::Contains);
}

TEST(CliArguments, RefusesWhatCannotBeMeantWithAMessageThatNamesIt)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* message; // a part of the English message
    };
    // Each message must name the option or range at fault. "-t0" and "-t21" fall outside 1 to 20,
    // "6x" is not a whole number, and in "-qz" each bundled letter is checked, so the unknown one
    // is reported alone as "-z".
    const Row rows[] = {
        {{"-t", "0"}, "1 to 20"},
        {{"-t21"}, "1 to 20"},
        {{"--threads=6x"}, "1 to 20"},
        {{"-t"}, "needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-qz"}, "unknown option -z"},
        {{"--stdout=yes"}, "takes no value"},
        {{"--timeout", "0"}, "--timeout"},
        {{"--timeout", "soon"}, "--timeout"},
        {{"--retries", "11"}, "--retries"},
        {{"--rate", "0"}, "--rate"},
        {{"--rate", "-2"}, "--rate"},
        {{"--max-body", "0"}, "--max-body"},
        {{"--max-body", "2G"}, "--max-body"},
        {{"-H", "X-A: 1\r\nX-B: 2"}, "CR or LF"},
        {{"-H", "no colon"}, "Name: value"},
        {{"-A", "a\nb"}, "CR or LF"},
        {{"--proxy", "ftp://127.0.0.1:21"}, "http, https, socks5"},
        {{"--proxy", "http://127.0.0.1:0"}, "port"},
        {{"--engines", "baidu,google"}, "--engines"},
        {{"--pages", "0"}, "--pages"},
        {{"--pages", "10001"}, "--pages"},
        {{"--encoding", "latin1"}, "--encoding"},
        {{"--eol", "cr"}, "--eol"},
        {{"--form", "tld"}, "--form"},
        {{"--suffix-match", "start"}, "--suffix-match"},
        {{"-o", "a", "-d", "b"}, "not both"},
        {{"--append"}, "--append needs --output"},
        {{"--demo", "http://a/"}, "--demo"},
        {{"--print-urls"}, "--keywords"},
        {{"--keywords", "-", "-"}, "only once"},
    };
    for (const Row& row : rows) {
        const std::string error = ParseCliArguments(row.arguments).error;
        EXPECT_THAT(error, HasSubstr(row.message)) << ::testing::PrintToString(row.arguments);
    }
    // The same error in Language::Chinese comes back as the Chinese message.
    EXPECT_THAT(ParseCliArguments({"-t", "0"}, Language::Chinese).error, HasSubstr("线程数必须是 1 到 20"));
}

TEST(CliInput, WhatLooksLikeAnAddress)
{
    struct Row {
        const char* text;
        bool address;
    };
    // Scheme URLs, dotted host names, host:port and Unicode names count as addresses. Names with a
    // file-like extension in any case, no dot, a leading "./" or "/", a colon without a port, a
    // space, a leading dot, or an all-numeric three-part name do not.
    const Row rows[] = {
        {"http://example.com/a", true},
        {"ftp://example.com/", true}, // fetched, and reported as not http(s)
        {"www.example", true},
        {"example.com", true},
        {"news.example.com.cn/path/page.html", true},
        {"example.com:8080/x", true},
        {"127.0.0.1:8080", true},
        {"例子.中国", true},
        {"urls.txt", false},   // a list file's name, mistyped
        {"URLS.TXT", false},
        {"hosts.csv", false},
        {"list", false},
        {"./list.com", false},
        {"/tmp/example.com", false},
        {"example.com:", false},
        {"a b.com", false},
        {".example.com", false},
        {"1.2.3", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LooksLikeAddress(row.text), row.address) << row.text;
}

TEST(CliInput, MakesInputBoxText)
{
    // Bare LF becomes CR LF, existing CR LF is not doubled, and empty lines are kept.
    EXPECT_EQ(InputBoxText(std::string_view("a\nb\r\n\nc\n")), "a\r\nb\r\n\r\nc\r\n");
    // A leading UTF-8 byte order mark is dropped.
    EXPECT_EQ(InputBoxText(std::string_view("\xEF\xBB\xBF" "a")), "a");
    // UTF-8 becomes local text; bytes that are not UTF-8 are taken as local already.
    EXPECT_EQ(InputBoxText(std::string_view("/tmp/列表.txt")), LocalText("/tmp/列表.txt"));
    const std::string gbk = LocalText("/tmp/列表.txt");
    EXPECT_EQ(InputBoxText(std::string_view(gbk)), gbk);
    // List elements are joined with CR LF, with no trailing line end; spaces and empty elements
    // are kept as they are.
    EXPECT_EQ(InputBoxText(std::vector<std::string>{" a ", "", "b"}), " a \r\n\r\nb");
}

TEST(JsonString, EscapesWhatJsonMustAndMendsBrokenUtf8)
{
    struct Row {
        std::string text;
        std::string json;
    };
    const Row rows[] = {
        {"a.com", "\"a.com\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"新浪.中国", "\"新浪.中国\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"a\xC3", "\"a\xEF\xBF\xBD\""},               // cut sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // overlong
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // a surrogate
        {"\xD6\xD0", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // GBK bytes
    };
    for (const Row& row : rows)
        EXPECT_EQ(JsonString(row.text), row.json) << row.text;
}

TEST(ProgressLine, FitsTheWidthCountingWideCharactersTwice)
{
    // Plain ASCII counts 1 column, CJK and fullwidth characters 2, and a combining mark 0.
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("新浪网"), 6);
    EXPECT_EQ(DisplayWidth("ｆｕｌｌ"), 8);
    EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1); // a combining accent
    // "新浪网" is 6 columns wide. Keeping three characters would exceed 5, so two (4 columns) are
    // kept.
    EXPECT_EQ(CutToWidth("新浪网", 5), "新浪");

    ProgressFigures figures;
    figures.done = 12;
    figures.total = 40;
    figures.running = 3;
    figures.failed = 1;
    figures.domains = 57;
    figures.pagesPerSecond = 4.25;
    const std::string title = "新浪首页 - 新闻中心 - 头条 - 财经 - 体育 - 娱乐 - 科技 - 汽车 - 房产";
    for (const Language language : {Language::English, Language::Chinese}) {
        for (const int columns : {20, 40, 80, 120}) {
            const std::string line = ProgressLineText(figures, title, columns, language);
            // Every line stays at least one column short of the given width and never holds a line
            // break, whatever the language or width.
            EXPECT_LE(DisplayWidth(line), columns - 1) << columns << " " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
    // Pages per second show one decimal, so 4.25 appears as 4.2.
    EXPECT_EQ(ProgressLineText(figures, "Home", 120, Language::English),
              "[12/40] 3 running, 1 failed, 57 domains, 4.2 pages/s  Home");
    // A total of -1 (unknown) shows only the done count, "[12]". The tab and CR LF around the
    // title are dropped.
    figures.total = -1;
    EXPECT_EQ(ProgressLineText(figures, "\t标题\r\n", 120, Language::Chinese),
              "[12] 运行 3，失败 1，域名 57，4.2 页/秒  标题");
    // A wide title is cut at a character, never in its middle.
    const std::string cut = ProgressLineText(figures, "新浪新浪新浪新浪", 57, Language::English);
    EXPECT_EQ(cut, "[12] 3 running, 1 failed, 57 domains, 4.2 pages/s  新浪");
}

TEST(JobJournal, RecordsSurviveACutLastLineAndPagesBeforeTheFileAreKept)
{
    TempFolder temp;
    const std::string path = temp / "r.txt.journal";
    const std::string resultPath = temp.Write("r.txt", "");
    JobJournal journal;
    // A page finished before Create is still recorded once the journal exists, as doneCount shows
    // below.
    journal.PageDone("http://a/1"); // before the file exists
    JournalHeader header;
    header.inputHash = 0x0123456789abcdefull;
    header.encoding = ResultEncoding::Utf8;
    header.lineEnd = LineEnd::Lf;
    header.form = DomainForm::Unicode;
    ASSERT_TRUE(journal.Create(path, header, resultPath));
    journal.PageDone("http://a/2");
    journal.PageDone("http://a/2");
    // Records are written in the background, so Drain must come before the file is read or checked
    // for failure.
    journal.Drain(); // the records are written in the background
    EXPECT_FALSE(journal.Failed());

    // A crash in the middle of a record.
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // No line end is written after the record, which leaves a cut last record, as after a
        // crash mid-write.
        out << "page http://a/3";
    }
    std::optional<JournalContents> contents = ReadJournal(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->header.inputHash, header.inputHash);
    EXPECT_EQ(contents->header.encoding, ResultEncoding::Utf8);
    EXPECT_EQ(contents->header.lineEnd, LineEnd::Lf);
    EXPECT_EQ(contents->header.form, DomainForm::Unicode);
    EXPECT_EQ(contents->doneCount, 3);
    EXPECT_EQ(contents->donePages["http://a/2"], 2);
    EXPECT_EQ(contents->donePages.count("http://a/3"), 0u);

    // Continued: the cut record is dropped, not completed by the next one.
    JobJournal continued;
    // Append continues the existing journal. Its first record starts on a fresh line, so the cut
    // "a/3" is dropped and "a/4" counts, giving a doneCount of 4.
    ASSERT_TRUE(continued.Append(path, resultPath));
    continued.PageDone("http://a/4");
    continued.Drain();
    contents = ReadJournal(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->donePages["http://a/4"], 1);
    EXPECT_EQ(contents->donePages.count("http://a/3"), 0u);
    EXPECT_EQ(contents->doneCount, 4);

    // No result file to sync first: no record could ever claim a page.
    JobJournal orphan;
    // Create needs an existing result file. Without one it returns false and Failed() stays true.
    EXPECT_FALSE(orphan.Create(temp / "orphan.journal", header, temp / "missing.txt"));
    EXPECT_TRUE(orphan.Failed());

    // A file without a journal header, or no file at all, gives no contents.
    temp.Write("bad.journal", "not a journal\npage x\n");
    EXPECT_FALSE(ReadJournal(temp / "bad.journal"));
    EXPECT_FALSE(ReadJournal(temp / "missing.journal"));
}

TEST(ResumePlan, SeedingDropsTheCutLastLineOfTheResultFile)
{
    TempFolder temp;
    // The last line, "b.co", has no line end. Seeding cuts it from the file and leaves it out of
    // the set, so only the 2 complete domains are seen.
    const std::string path = temp.Write("r.txt", LocalText("a.com\r\n新浪.中国\r\nb.co"));
    DomainSet seen;
    ASSERT_TRUE(SeedFromResultFile(path, ResultEncoding::Gb18030, LineEnd::CrLf, seen));
    EXPECT_EQ(ReadFile(path), LocalText("a.com\r\n新浪.中国\r\n"));
    EXPECT_EQ(seen.Size(), 2u);
    // Entries are held as local text, so the local form of a seeded name is found.
    EXPECT_FALSE(seen.AddIfAbsent(LocalText("新浪.中国")));
    EXPECT_TRUE(seen.AddIfAbsent("b.co"));

    const std::string utf8 = temp.Write("u.txt", "新浪.中国\n");
    DomainSet fromUtf8;
    // A UTF-8 result file is read into the same local-text form, so a local-text lookup finds its
    // entry. A missing file makes seeding fail.
    ASSERT_TRUE(SeedFromResultFile(utf8, ResultEncoding::Utf8, LineEnd::Lf, fromUtf8));
    EXPECT_FALSE(fromUtf8.AddIfAbsent(LocalText("新浪.中国")));
    EXPECT_FALSE(SeedFromResultFile(temp / "missing.txt", ResultEncoding::Utf8, LineEnd::Lf, fromUtf8));
}

} // namespace
} // namespace harvina
