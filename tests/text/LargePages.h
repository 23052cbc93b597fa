#pragma once

#include <string>
#include <vector>

namespace harvina::testing {

// Pages as fetched (local text) in which one construct runs far past 64K characters:
// each search over them needs a single match attempt that reads that far ahead.
struct LargePage {
    std::string name;
    std::string page;
};

// The six shapes: a 90 KB page with one 80 KB inline script; a style block, a head,
// an HTML5 header followed by scripts and selects, and a data URI, each over 64K;
// and a portal page with a large page-state script and many links.
[[nodiscard]] const std::vector<LargePage>& LargePages();

// Pages of random pieces (tags, links, entities, comments, scripts, addresses and
// Chinese text) of about `bytes` bytes.
[[nodiscard]] std::string RandomPage(unsigned seed, size_t bytes);

} // namespace harvina::testing
