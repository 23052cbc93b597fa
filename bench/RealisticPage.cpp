/*
 * Builds HTML test pages by appending numbered item blocks after a fixed head until a target byte
 * size is reached, and a set of sixteen such pages that differ by seed.
 */
#include "bench/RealisticPage.h"

namespace {

constexpr int kPageVariants = 16;

} // namespace

std::string RealisticPage(std::size_t targetBytes, int seed)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>新闻门户 第 " +
                       std::to_string(seed) + " 页</title>\n"
                       "<style>body{font:14px sans-serif}.nav a{color:#333;margin:0 4px}</style>\n"
                       "<script>var cfg={api:'https://api.example.com/v2',cdn:'//static.example.net'};</script>\n"
                       "</head><body><div class=\"nav\">\n";
    // Sizes count UTF-8 bytes. The loop stops at the first block that reaches targetBytes, so a
    // page overshoots by under one block plus the closing tags.
    for (int i = 0; page.size() < targetBytes; ++i) {
        const int n = (seed * 131 + i * 7) % 5000;
        page += "<!-- 栏目 " + std::to_string(i) + " -->\n<div class=\"item\"><h3><a href=\"http://news" +
                std::to_string(n) + ".example.com/2024/0" + std::to_string(i % 9 + 1) +
                "/story.html\" target=\"_blank\">今日要闻第" + std::to_string(i) + "条</a></h3>\n<p>记者从 www.site" +
                std::to_string(n % 700) +
                ".example.cn 获悉，本地市场今日表现平稳，多家机构发布报告，详情请见相关页面。"
                "交通、天气与生活服务信息持续更新，欢迎关注。</p>\n"
                "<a href=\"/channel/" + std::to_string(i) + ".html\"><img src=\"/img/" + std::to_string(i) +
                ".jpg\" alt=\"图片\"></a>\n"
                "<script>track('item'," + std::to_string(i) + ");</script></div>\n";
    }
    page += "</div></body></html>\n";
    return page;
}

std::vector<std::string> RealisticPageVariants(std::size_t pageBytes)
{
    std::vector<std::string> pages;
    for (int i = 0; i < kPageVariants; ++i)
        pages.push_back(RealisticPage(pageBytes, i));
    return pages;
}
