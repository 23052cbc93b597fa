#include "text/PageTextPass.h"

#include "text/AddressScan.h"
#include "text/CommentScan.h"
#include "text/DecodeEntities.h"
#include "text/NonContentScan.h"
#include "text/ScratchText.h"
#include "text/StripTags.h"

namespace harvina {
namespace {

// Caps as the matcher keeps them: a larger page is not searched, and matches past
// the cap are not kept.
constexpr size_t kMaxSubjectBytes = size_t{1} << 30;
constexpr size_t kMaxMatches = size_t{1} << 20;

// `text` without the matches of `scan`, into `out` (replaced whole).
void RemoveMatches(PatternScan& scan, std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    scan.Start(text);
    std::vector<size_t> spans;
    size_t copied = 0;
    // Neither pattern matches empty text, so every match moves the search on.
    while (copied < text.size() && scan.Find(copied, spans)) {
        out.append(text, copied, spans[0] - copied);
        copied = spans[1];
    }
    out.append(text, copied);
}

} // namespace

void PageTextPass::Run(std::string_view spacedPage)
{
    RunOn(spacedPage, nullptr);
}

void PageTextPass::Run(std::string&& spacedPage)
{
    std::string owned = std::move(spacedPage);
    RunOn(owned, &owned);
}

void PageTextPass::RunOn(std::string_view spacedPage, std::string* owned)
{
    matches_.clear();
    text_.clear();
    if (spacedPage.size() > kMaxSubjectBytes)
        return;
    ScratchText spare;
    std::string& other = spare.Text();
    CommentScan comments;
    RemoveMatches(comments, spacedPage, other);
    if (owned)
        std::string().swap(*owned);
    NonContentScan nonContent;
    RemoveMatches(nonContent, other, text_);
    StripTags(text_, other);
    text_.swap(other);
    DecodeEntitiesInPlace(text_, other);

    AddressScan addresses;
    addresses.Start(text_);
    std::vector<size_t> spans;
    for (size_t from = 0; matches_.size() / 2 < kMaxMatches && addresses.Find(from, spans); from = spans[1]) {
        matches_.push_back(spans[0]);
        matches_.push_back(spans[1]);
    }
}

std::string_view PageTextPass::Match(size_t k) const
{
    if (k >= MatchCount())
        return {};
    return std::string_view(text_).substr(matches_[2 * k], matches_[2 * k + 1] - matches_[2 * k]);
}

} // namespace harvina
