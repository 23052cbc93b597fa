/*
 * Builds the test pages from fixed inputs. Each large page seeds its own mt19937 with a fixed
 * number, and the standard fixes that engine's sequence, so each run gives the same bytes and
 * recorded digests stay comparable. LargePages builds its six pages once, into a function-local
 * static. RandomPage appends random pieces, each sometimes followed by a number, until the page
 * reaches the requested size.
 */
#include "tests/text/LargePages.h"

#include "platform/Charset.h"

#include <random>

namespace harvina::testing {
namespace {

// 70 KiB is 71680 bytes, so the loops that stop at it pass 65536 with room to spare.
constexpr size_t kPast64K = 70 * 1024;

std::string Head(std::string_view title)
{
    // The title passes through LocalText so its Chinese literal is in the same local text as the
    // rest of the page.
    return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>" + LocalText(title) + "</title></head>\r\n";
}

const std::string kTail = "</body></html>\r\n";

// Script text full of what the address pattern takes for addresses.
std::string ScriptBody(std::mt19937& random, size_t bytes)
{
    std::string out;
    // The loop stops at the first line that reaches `bytes`, so the body overshoots by up to one
    // line.
    while (out.size() < bytes) {
        const std::string n = std::to_string(random() % 100000);
        // One of six line shapes is picked per line, and the same number n is used all through
        // that line.
        switch (random() % 6) {
        case 0: out += "var u" + n + " = \"https://cdn" + n + ".static-site.com/js/app." + n + ".js\";\r\n"; break;
        case 1: out += "window.cfg" + n + ".api.host = 'api" + n + ".example.cn';\r\n"; break;
        // The ">" of this comparison is a bracket inside script text that ends no tag.
        case 2: out += "if (a.width>" + n + " && b.height<3) { track('www.stat" + n + ".net'); }\r\n"; break;
        case 3: out += "o.push({id:" + n + ",img:\"//img" + n + ".pics.org/p/" + n + ".jpg\",t:\"" + LocalText("标题") + "\"});\r\n"; break;
        // A whole anchor, opening and closing, sits inside a script string.
        case 4: out += "document.write('<a href=\"http://ad" + n + ".union.top/\">' + x + '</a>');\r\n"; break;
        default: out += "function f" + n + "(e){return e.target.value.trim().length>0}\r\n"; break;
        }
    }
    return out;
}

std::string Paragraphs(std::mt19937& random, int count)
{
    std::string out;
    // Each paragraph carries a bare www address and an http link; numbers run from 0 to 999 and
    // may repeat.
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(random() % 1000);
        out += "<p>" + LocalText("本站新闻，详见") + " www.news" + n + ".cn " + LocalText("或") + " http://m" + n +
               ".portal.com/a/" + n + ".html</p>\r\n";
    }
    return out;
}

std::string InlineScriptPage()
{
    std::mt19937 random(1);
    std::string page = Head("大脚本");
    // An address comes before the script and another after the footer, so content sits on both
    // sides of the large construct.
    page += "<body>\r\n<p>" + LocalText("联系：") + " www.first-site.com</p>\r\n<script>\r\n";
    page += ScriptBody(random, 80 * 1024);
    page += "</script>\r\n";
    // The footer pads the whole page to at least 88 KiB once the 80 KiB script is in.
    while (page.size() < 88 * 1024)
        page += "<div class=\"footer\">" + LocalText("版权所有") + "</div>\r\n";
    page += "<p>" + LocalText("备案") + " beian.last-site.cn</p>\r\n" + kTail;
    return page;
}

std::string LargeStylePage()
{
    std::mt19937 random(2);
    std::string page = Head("大样式");
    page += "<body>\r\n<style type=\"text/css\">\r\n";
    // The bound counts the head bytes too, so the style text is that much short of 70 KiB but
    // still past 65536.
    while (page.size() < kPast64K) {
        const std::string n = std::to_string(random() % 10000);
        page += ".nav" + n + ".top a.item{background:url(http://img" + n + ".style-cdn.com/bg/" + n +
                ".png) no-repeat}\r\n.box" + n + ">.title.cn{width:" + n + "px}\r\n";
    }
    // Paragraphs continues the same generator, so its numbers follow on from those of the style
    // rules.
    page += "</style>\r\n" + Paragraphs(random, 40) + kTail;
    return page;
}

std::string LargeHeadPage()
{
    std::mt19937 random(3);
    // This page builds its own head, without Head's meta tag, and leaves it open through the loop
    // so the head element itself passes 64K.
    std::string page = "<!DOCTYPE html>\r\n<html><head><title>" + LocalText("大头部") + "</title>\r\n";
    while (page.size() < kPast64K) {
        const std::string n = std::to_string(random() % 10000);
        page += "<link rel=\"stylesheet\" href=\"https://static" + n + ".assets.com/c/" + n + ".css\">\r\n"
                "<meta name=\"keywords\" content=\"" + LocalText("新闻") + ",news" + n + ".site.cn\">\r\n"
                "<script>var s" + n + "='https://log" + n + ".track.net/p.gif';</script>\r\n"
                "<noscript>" + LocalText("请打开脚本") + " www.help" + n + ".org</noscript>\r\n";
    }
    // The head closes only here, after the loop.
    page += "</head>\r\n<body>\r\n" + Paragraphs(random, 40) + kTail;
    return page;
}

std::string HeaderThenMarkupPage()
{
    std::mt19937 random(4);
    std::string page = Head("页眉");
    page += "<body>\r\n<header class=\"top\"><nav><a href=\"/\">" + LocalText("首页") + "</a></nav></header>\r\n";
    // 3 * kPast64K is 215040 bytes; the header closes early and the many small rows, scripts and
    // selects after it make the long stretch.
    while (page.size() < 3 * kPast64K) {
        const std::string n = std::to_string(random() % 10000);
        page += "<div class=\"row\">" + LocalText("正文内容") + n + "</div>\r\n";
        page += "<script>load('https://widget" + n + ".plugin.com/w.js');</script>\r\n";
        page += "<select name=\"s" + n + "\"><option value=\"1\">www.opt" + n + ".cc</option></select>\r\n";
        page += "<p>" + LocalText("链接") + " shop" + n + ".mall.cn</p>\r\n";
    }
    page += kTail;
    return page;
}

std::string DataUriPage()
{
    std::mt19937 random(5);
    std::string page = Head("内联图片");
    // The src value is left open: its quote and the tag's ">" come only after the loop, so the
    // whole percent-encoded image is one attribute value.
    page += "<body>\r\n<p>" + LocalText("开头") + " www.before-image.com</p>\r\n<img alt=\"logo\" src=\"data:image/svg+xml,";
    page += "%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'%3E";
    // The value runs to kPast64K + 2048 bytes of page.
    while (page.size() < kPast64K + 2048) {
        const std::string n = std::to_string(random() % 1000);
        page += "%3Cpath d='M" + n + "." + n + " 10.5L20.25 " + n + ".75z' fill='%23" + n + "'/%3E";
        page += "%3Cimage href='http://www.w3.org/" + n + ".png'/%3E";
    }
    page += "%3C/svg%3E\">\r\n<p>" + LocalText("结尾") + " www.after-image.com</p>\r\n" + kTail;
    return page;
}

std::string PortalPage()
{
    std::mt19937 random(6);
    std::string page = Head("门户");
    page += "<body>\r\n<script>window.__INITIAL_STATE__={\"list\":[";
    while (page.size() < 3 * kPast64K) {
        const std::string n = std::to_string(random() % 100000);
        page += "{\"id\":" + n + ",\"title\":\"" + LocalText("今日要闻") + n + "\",\"url\":\"https://news" + n +
                ".portal.com/a/" + n + ".html\",\"img\":\"//img" + n + ".cdn.cn/" + n + ".jpg\",\"v\":1." + n + "},";
    }
    // The "{}" after the last element takes up the trailing comma left by the loop, closing the
    // array and the state object.
    page += "{}]};</script>\r\n";
    // Here k itself is the number, so the 3000 items' hosts are all distinct; each item has two
    // anchors, one with a protocol-relative address, and a bare host.
    for (int k = 0; k < 3000; ++k) {
        const std::string n = std::to_string(k);
        page += "<li><a href=\"https://item" + n + ".shop.com/p/" + n + ".html\" target=_blank>" +
                LocalText("商品") + n + "</a> <a href='//m" + n + ".wap.cn/'><img src=\"/i/" + n + ".png\"></a> " +
                LocalText("客服") + " service" + n + ".help.net</li>\r\n";
    }
    page += Paragraphs(random, 200) + kTail;
    return page;
}

} // namespace

// The static is built once on first call, and the reference stays valid for the rest of the
// program. The order matters: the corpus test appends these after its six random pages and
// compares each against the digest in the same place.
const std::vector<LargePage>& LargePages()
{
    static const std::vector<LargePage> pages = {
        {"inline script of 80 KB", InlineScriptPage()},
        {"style block past 64K", LargeStylePage()},
        {"head past 64K", LargeHeadPage()},
        {"header followed by markup past 64K", HeaderThenMarkupPage()},
        {"data URI past 64K", DataUriPage()},
        {"portal with page state and links", PortalPage()},
    };
    return pages;
}

// The same seed and size always give the same page. A size of 0 runs no loop and gives an empty
// page. Otherwise the page stops at the first piece that reaches `bytes`, overshooting by at most
// one piece and three digits.
std::string RandomPage(unsigned seed, size_t bytes)
{
    // Among the pieces are bytes that start no character, a lone lead with a digit, mixed-case
    // tags and addresses, and unclosed anchors, so random mixes form broken constructs.
    static const std::vector<std::string> pieces = {
        "<p>", "</p>", "<br>", "</a>", "&nbsp;", "&amp;lt;", "&#20013;", "&#x4e2d", " www.s", ".cn ", "<!-- c -->",
        "<script>if (a.width>3) x();</script>", "\r\n", "Width>", LocalText("中文内容，"), LocalText("链接"), "abc",
        "<a href=\"http://h", "<a class='l' href='//m", "<a href=/u", ".com/\">", "'>", ">", "<div class=\"i\">", "</div>",
        "<head>", "</head>", "<header>", "<select>", "</select>", "<style>", "/* c */", "<input x>", "<textarea rows=2>",
        "</textarea>", "<!-- a\r\nb -->", "..", ".-", "http://", "Http://x", " = ", "\x80", "\x81\x30", "\xA1\xA1",
        "<IMG src=x>", "<A HREF = 'http://Up.Example.COM/'>", "</A>", "<b>", "www", "::", "-", ".", "<", "/", "*",
    };
    std::mt19937 random(seed);
    std::string page;
    while (page.size() < bytes) {
        page += pieces[random() % pieces.size()];
        // Half the time, a number from 0 to 999 follows the piece.
        if (random() % 2)
            page += std::to_string(random() % 1000);
    }
    return page;
}

} // namespace harvina::testing
