// The page chain's outputs on a fixed corpus, held as digests: any change to what
// the chain writes for these pages, however small, shows here.
#include "tests/text/LargePages.h"
#include "tests/text/PageChain.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace harvina {
namespace {

using testing::ChainOutput;

struct Corpus {
    std::string name;
    std::string page;
};

std::vector<Corpus> Pages()
{
    std::vector<Corpus> pages;
    const size_t sizes[] = {0, 200, 5000, 60000, 300000, 1200000};
    for (unsigned seed = 1; seed <= 6; ++seed)
        pages.push_back({"random " + std::to_string(seed), testing::RandomPage(seed, sizes[seed - 1])});
    for (const auto& [name, page] : testing::LargePages())
        pages.push_back({name, page});
    return pages;
}

uint64_t Fnv1a(uint64_t hash, std::string_view bytes)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Text bytes, domain count, link count and one digest over all three outputs.
std::string Digest(const ChainOutput& out)
{
    uint64_t hash = Fnv1a(0xcbf29ce484222325ull, out.text);
    for (const std::string& domain : out.textDomains)
        hash = Fnv1a(Fnv1a(hash, domain), "\n");
    hash = Fnv1a(hash, std::string_view("\0", 1));
    for (const std::string& link : out.links)
        hash = Fnv1a(Fnv1a(hash, link), "\n");
    char row[96];
    std::snprintf(row, sizeof row, "%zu %zu %zu %016" PRIx64, out.text.size(), out.textDomains.size(),
                  out.links.size(), hash);
    return row;
}

// Recorded from the chain written out plainly over the reference engine.
const char* const kExpected[] = {
    "0 0 0 af63bd4c8601b7df", // random 1
    "101 2 2 7e9f793320ef8e73", // random 2
    "453 7 46 9ffa74290acb8033", // random 3
    "6520 135 538 f692230bc303c820", // random 4
    "28649 479 2476 5f8d7a79b7b34ab5", // random 5
    "113779 2010 10006 c4bd7cd80d608079", // random 6
    "3214 2 220 f1e82ea2d4aa9992", // inline script of 80 KB
    "3052 80 0 1d01d4682d89e34a", // style block past 64K
    "3045 80 0 414664b12bb32d8e", // head past 64K
    "60621 1067 1 4cd7bbddf9151431", // header followed by markup past 64K
    "93 2 0 94e1905b7d271401", // data URI past 64K
    "165932 3400 6000 9ff37ac91669dfbb", // portal with page state and links
};

TEST(ChainCorpus, OutputsStayByteForByte)
{
    const std::vector<Corpus> pages = Pages();
    ASSERT_EQ(pages.size(), std::size(kExpected));
    for (size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(Digest(testing::RunChain(pages[k].page)), kExpected[k]) << pages[k].name;
}

TEST(ChainCorpus, RecordedDigestsAreThoseOfThePlainChain)
{
    const std::vector<Corpus> pages = Pages();
    for (size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(Digest(testing::ReferenceChain(pages[k].page)), kExpected[k]) << pages[k].name;
}

} // namespace
} // namespace harvina
