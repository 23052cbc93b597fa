#include "text/StripTags.h"

#include "platform/Charset.h"
#include "text/ByteCursor.h"
#include "text/LocalScan.h"

namespace harvina {
namespace {

constexpr size_t npos = std::string_view::npos;

// Does lower-case ASCII `item`, whose "<" is at `at`, follow in `text` with A-Z folded?
bool StartsFolded(std::string_view text, size_t at, std::string_view item)
{
    if (text.size() - at < item.size())
        return false;
    for (size_t k = 1; k < item.size(); ++k) {
        if (FoldAscii(text[at + k]) != item[k])
            return false;
    }
    return true;
}

// The word ("Width" or "Height", case ignored, starting on a character boundary at or
// after `unitStart`) right before the bracket at `at`; empty when there is none.
std::string_view GuardWord(std::string_view text, size_t unitStart, size_t at)
{
    // Both words end in a letter that the bracket must follow.
    const char last = at > 0 ? FoldAscii(text[at - 1]) : '\0';
    if (last != 'h' && last != 't')
        return {};
    for (std::string_view word : {std::string_view("Width"), std::string_view("Height")}) {
        const size_t start = at - word.size();
        if (at >= unitStart + word.size() && MatchesAt(text, start, word, true) &&
            AdvanceUnits(text, unitStart, start) == start)
            return word;
    }
    return {};
}

class Stripper {
public:
    Stripper(std::string_view text, std::string& out) : text_(text), out_(out), brackets_(text, '<', '>') {}

    void Run()
    {
        size_t at = brackets_.Next(0);
        while (at != npos) {
            const size_t unitStart = unitStart_;
            const Kind kind = Classify(at);
            if (kind != Kind::kOpening && kind != Kind::kLineOpening) {
                at = brackets_.Next(at + 1);
                continue;
            }
            const size_t end = TagEnd(at);
            if (end == npos) {
                // No plain ">" after this "<", so no tag after it either: what is left
                // only gains its line breaks and full-width brackets.
                unitStart_ = unitStart;
                tags_ = false;
                ByteCursor rest(text_, '<', '>');
                for (; at != npos; at = rest.Next(at + 1))
                    Classify(at);
                break;
            }
            Flush(at);
            if (kind == Kind::kLineOpening)
                out_ += "\r\n";
            copied_ = end + 1;
            at = brackets_.Next(end + 1);
        }
        Flush(text_.size());
    }

private:
    enum class Kind { kGuarded, kClosing, kOpening, kLineOpening };

    void Flush(size_t to)
    {
        out_.append(text_, copied_, to - copied_);
        copied_ = to;
    }

    // Reads the bracket at `at` as the separate steps would: a line-starting "<" gains
    // CR LF (when tags are done with; before a tag the caller adds it), a guarded
    // bracket turns full-width, and the rest stay brackets.
    Kind Classify(size_t at)
    {
        static const std::string kGreater = LocalText("＞");
        static const std::string kLess = LocalText("＜");
        const size_t unitStart = unitStart_;
        unitStart_ = at + 1;
        const bool opening = text_[at] == '<';
        if (const std::string_view item = opening ? LineTagAt(text_, at) : std::string_view(); !item.empty()) {
            if (!tags_) {
                // The item stays in the text, spelled as the list spells it.
                Flush(at);
                out_ += "\r\n";
                out_ += item;
                copied_ = at + item.size();
            }
            return Kind::kLineOpening;
        }
        // Both words end in a letter that the bracket must follow.
        const char last = at > 0 ? static_cast<char>(text_[at - 1] | 0x20) : '\0';
        const std::string_view word = last == 'h' || last == 't' ? GuardWord(text_, unitStart, at) : std::string_view();
        if (word.empty())
            return opening ? Kind::kOpening : Kind::kClosing;
        if (!tags_ || !inTag_) {
            // The word is already written as it stood; it is written again as spelled here.
            Flush(at - word.size());
            out_ += word;
            out_ += opening ? kLess : kGreater;
            copied_ = at + 1;
        }
        return Kind::kGuarded;
    }

    // The first plain ">" at least two bytes after the "<" at `at`; the brackets on
    // the way are read too, as they change where words may start.
    size_t TagEnd(size_t at)
    {
        inTag_ = true;
        for (size_t b = brackets_.Next(at + 1); b != npos; b = brackets_.Next(b + 1)) {
            if (Classify(b) == Kind::kClosing && b >= at + 2) {
                inTag_ = false;
                return b;
            }
        }
        inTag_ = false;
        return npos;
    }

    std::string_view text_;
    std::string& out_;
    ByteCursor brackets_;
    size_t copied_ = 0;    // text before this is written
    size_t unitStart_ = 0; // just past the latest bracket: a character boundary
    bool tags_ = true;     // false once no tag is left
    bool inTag_ = false;   // reading ahead inside a tag, where nothing is written
};

} // namespace

std::string_view LineTagAt(std::string_view text, size_t at)
{
    const auto written = [&](std::string_view item) { return StartsFolded(text, at, item) ? item : std::string_view(); };
    switch (at + 1 < text.size() ? FoldAscii(text[at + 1]) : '\0') {
    case 'p':
        return "<p";
    case 'b': {
        const std::string_view item = written("<br>");
        return item.empty() ? written("<br />") : item;
    }
    case '/': {
        std::string_view item = written("</p>");
        if (item.empty())
            item = written("</ br>");
        return item.empty() ? written("</br>") : item;
    }
    default:
        return {};
    }
}

void StripTags(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    Stripper(text, out).Run();
}

} // namespace harvina
