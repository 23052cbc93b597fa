/*
 * Table-driven checks of three output steps: ApplyDomainForm turning a host into the chosen form
 * or into an empty string, MatchesSuffixList under its Contains and End modes, and ResultFile
 * writing one stored domain in a chosen encoding and line end. Hosts and expectations are written
 * as UTF-8 in the source; LocalText converts them before each call and Utf8Text converts the
 * answers back, so every comparison is made in UTF-8.
 */
#include <gtest/gtest.h>

#include "engine/DomainForm.h"
#include "engine/ResultFile.h"
#include "engine/SuffixMatch.h"
#include "platform/Charset.h"
#include "tests/engine/TempFolder.h"

namespace harvina {
namespace {

using test::ReadFile;
using test::TempFolder;

TEST(DomainForm, EachFormOfAHostOrNothing)
{
    struct Row {
        DomainForm form;
        const char* host; // UTF-8 here, local text for the call
        const char* expected;
    };
    // An empty expected string means the host has no such form. That covers a bare public suffix,
    // a single label, an invalid label and empty input.
    const Row rows[] = {
        {DomainForm::Host, "News.Sina.com.cn", "News.Sina.com.cn"},
        {DomainForm::Registrable, "news.sina.com.cn", "sina.com.cn"},
        {DomainForm::Registrable, "a.b.example.co.uk", "example.co.uk"},
        {DomainForm::Registrable, "sina.com.cn", "sina.com.cn"},
        {DomainForm::Registrable, "com.cn", ""},           // a public suffix alone
        {DomainForm::Registrable, "localhost", ""},        // one label
        {DomainForm::Registrable, "127.0.0.1", "127.0.0.1"}, // an address stays whole
        {DomainForm::Registrable, "www.新浪.中国", "新浪.中国"},
        {DomainForm::Ascii, "www.新浪.中国", "www.xn--efvx5o.xn--fiqs8s"},
        {DomainForm::Ascii, "a_b.example.com", "a_b.example.com"}, // ASCII passes as it is
        {DomainForm::Ascii, "-a.中国", ""},                         // a label may not start with a hyphen
        {DomainForm::Unicode, "www.xn--efvx5o.xn--fiqs8s", "www.新浪.中国"},
        {DomainForm::Unicode, "plain.example.com", "plain.example.com"},
        {DomainForm::Unicode, "xn--zz.example.com", ""},           // punycode that decodes to nothing valid
        {DomainForm::Ascii, "", ""},
    };
    // On a failure, the message gives the form as its enum number and the host as written in the
    // row.
    for (const Row& row : rows)
        EXPECT_EQ(Utf8Text(ApplyDomainForm(row.form, LocalText(row.host))), row.expected)
            << static_cast<int>(row.form) << " " << row.host;
}

TEST(SuffixMatch, EndMatchesWholeLabelsAndContainsStaysAsItWas)
{
    struct Row {
        const char* domain;
        const char* items;
        bool contains;
        bool end;
    };
    // Items are split on '|'. A list with no items, or with only empty items, matches nothing in
    // either mode. Contains finds the item anywhere in the domain, so ".cn" matches "a.cnn.com".
    // End also needs the item to close the domain on a label boundary: "cn" matches "a.cn" and
    // "cn" but not "acn". The "SHOP.EXAMPLE.COM" row shows that case is ignored.
    const Row rows[] = {
        {"a.cn", ".cn", true, true},
        {"a.cnn.com", ".cn", true, false},
        {"x.cn.evil.org", ".cn", true, false},
        {"a.cn", "cn", true, true},
        {"acn", "cn", true, false},
        {"cn", "cn", true, true},
        {"shop.example.com.cn", ".com", true, false},
        {"SHOP.EXAMPLE.COM", ".com", true, true},
        {"a.example.org", ".com||.org", true, true},
        {"a.example.org", "|", false, false},
        {"a.example.org", "", false, false},
    };
    // Each row is checked under both modes, and a failure message names the domain.
    for (const Row& row : rows) {
        EXPECT_EQ(MatchesSuffixList(row.domain, row.items, SuffixMatch::Contains), row.contains) << row.domain;
        EXPECT_EQ(MatchesSuffixList(row.domain, row.items, SuffixMatch::End), row.end) << row.domain;
    }
}

TEST(ResultFile, LinesTakeTheChosenEncodingAndLineEnd)
{
    struct Row {
        ResultEncoding encoding;
        LineEnd lineEnd;
        std::string expected;
    };
    // The Gb18030 row expects these local bytes exactly as they are. The Utf8 rows expect the
    // UTF-8 text of the source.
    const std::string domain = LocalText("新浪.中国");
    const Row rows[] = {
        {ResultEncoding::Gb18030, LineEnd::CrLf, domain + "\r\n"},
        {ResultEncoding::Utf8, LineEnd::Lf, "新浪.中国\n"},
        {ResultEncoding::Utf8, LineEnd::CrLf, "新浪.中国\r\n"},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh folder, so the file read back holds only that row's line.
        TempFolder temp;
        ResultFile file;
        file.SetLineForm(row.encoding, row.lineEnd);
        ASSERT_TRUE(file.Open(LocalPath(temp / "r.txt"), false));
        EXPECT_TRUE(file.Store(AcceptedDomain{domain, "", DomainPass::Text}));
        // Flush comes before the read, so the comparison also sees any line that Store still holds
        // in a buffer.
        EXPECT_TRUE(file.Flush());
        EXPECT_EQ(ReadFile(temp / "r.txt"), row.expected);
    }
}

} // namespace
} // namespace harvina
