#include "text/MarkupReader.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <initializer_list>

#include "platform/Charset.h"
#include "text/ByteCursor.h"
#include "text/ContainsKeywords.h"
#include "text/LeftChars.h"
#include "text/LocalScan.h"
#include "text/ReplaceEach.h"
#include "text/TextBetween.h"

namespace harvina {
namespace {

constexpr size_t npos = std::string_view::npos;
// Spans are 32-bit positions: a longer document is read up to this size.
constexpr size_t kMaxDocumentBytes = size_t{1} << 30;

std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size();) {
        if (static_cast<unsigned char>(out[i]) < 0x80) {
            out[i] = FoldAscii(out[i]);
            ++i;
        } else {
            i += LocalUnitAt(out, i);
        }
    }
    return out;
}

bool ContainsFolded(std::string_view text, std::string_view needle)
{
    return FindLocal(text, needle, 0, true) != npos;
}

// Concatenation without GCC 12's false -Wrestrict on literal + temporary.
std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

bool IsNameByte(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// Does the text need the regular expression at all? Only when some "=" has a
// neighbour that may be a blank; a single-byte neighbour that is not white space
// (and a digit that cannot end a four-byte character) rules that out.
bool MayHaveBlankAroundEquals(std::string_view text)
{
    auto blankish = [&](size_t i, bool before) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r'))
            return true;
        return before && c >= '0' && c <= '9' && i >= 1 && static_cast<unsigned char>(text[i - 1]) >= 0x81;
    };
    for (size_t at = text.find('='); at != npos; at = text.find('=', at + 1)) {
        if ((at > 0 && blankish(at - 1, true)) || (at + 1 < text.size() && blankish(at + 1, false)))
            return true;
    }
    return false;
}

// Calls `take(at)` in rising order for every "<" followed by `first`, or by "/" and
// `first` (bytes A-Z folded when `lowered`), sixteen places at a time; returns where
// the rest of the text, too short for a block, begins.
template <typename Take>
size_t ForEachNamedTag(std::string_view text, char first, bool lowered, Take&& take)
{
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i name = _mm_set1_epi8(first);
    const auto load = [&](size_t offset) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset));
        if (!lowered)
            return v;
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
        return _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    };
    for (; at + 18 <= text.size(); at += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i v1 = load(at + 1);
        const __m128i v2 = load(at + 2);
        const __m128i starts = _mm_cmpeq_epi8(v0, lt);
        const __m128i open = _mm_cmpeq_epi8(v1, name);
        const __m128i close = _mm_and_si128(_mm_cmpeq_epi8(v1, slash), _mm_cmpeq_epi8(v2, name));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(starts, _mm_or_si128(open, close))));
             mask != 0; mask &= mask - 1)
            take(at + static_cast<size_t>(std::countr_zero(mask)));
    }
#endif
    return at;
}

struct AttributeForm {
    std::string_view value; // untrimmed: in the element, or in the caller's holder
    bool spaced = true;     // read after " name=" (else after "name=")
    char quote = '\0';      // the value's quote, none when unquoted
};

// The reading of Attribute for a name with a quote in it, step by step through
// TextBetween: its quote handling may find a value where the name is not written as
// it is given, so no search is spared. The passes stop at a value or at an attribute
// written empty in quotes.
AttributeForm ReadQuotedNameAttribute(std::string_view element, std::string_view name, std::string& holder)
{
    for (const bool spaced : {true, false}) {
        const std::string prefix = Concat({spaced ? " " : "", name, "="});
        for (const char quote : {'"', '\''}) {
            const std::string_view quoteText(&quote, 1);
            const std::string head = Concat({prefix, quoteText});
            holder = TextBetween(element, head, quoteText);
            if (!holder.empty() || ContainsFolded(element, Concat({head, quoteText})))
                return {holder, spaced, quote};
        }
        std::string bySpace = TextBetween(element, prefix, " ");
        holder = TextBetween(element, prefix, ">");
        if (!holder.empty() && (bySpace.empty() || holder.size() < bySpace.size()))
            return {holder, spaced, '\0'};
        if (!bySpace.empty()) {
            holder = std::move(bySpace);
            return {holder, spaced, '\0'};
        }
    }
    return {{}, true, '\0'};
}

// Places of "name=" in an element, case ignored, on character boundaries. " name=" is
// such a place with a space before it: a space is never part of a wider character.
class NamePlaces {
public:
    NamePlaces(std::string_view element, std::string_view bare) : element_(element), bare_(bare) {}
    // The first place after `after` (npos: from the start), spaced ones only when
    // `spaced`; npos when none.
    [[nodiscard]] size_t Next(size_t after, bool spaced) const
    {
        for (size_t at = Find(after == npos ? 0 : after + LocalUnitAt(element_, after)); at != npos;
             at = Find(at + LocalUnitAt(element_, at))) {
            if (!spaced || IsSpaced(at))
                return at;
        }
        return npos;
    }
    [[nodiscard]] bool IsSpaced(size_t at) const { return at > 0 && element_[at - 1] == ' '; }
    // The byte right after "name=" at `at`, NUL at the element's end.
    [[nodiscard]] char After(size_t at) const
    {
        return at + bare_.size() < element_.size() ? element_[at + bare_.size()] : '\0';
    }

private:
    [[nodiscard]] size_t Find(size_t from) const { return FindLocal(element_, bare_, from, true); }

    std::string_view element_;
    std::string_view bare_;
};

// The text from `from` up to the first `end` byte, empty when there is none. Quotes,
// spaces and ">" always start a character, so a byte search finds what a character
// search would.
std::string_view UpTo(std::string_view element, size_t from, char end)
{
    const void* at = from < element.size() ? std::memchr(element.data() + from, end, element.size() - from) : nullptr;
    return at ? element.substr(from, static_cast<size_t>(static_cast<const char*>(at) - element.data()) - from)
              : std::string_view();
}

// The reading of Attribute for a name without quotes, from the places of "name="
// alone. Each pass (" name=", then "name=") tries the double-quoted, the single-quoted
// and the bare form. A quoted head is the first place of the pass followed by the
// quote; its value runs to the next quote, and a head with no quote after it gives an
// empty value that does not stop the pass (no empty quoted attribute can lie after
// the first head). The bare form runs to the next space or ">", whichever is nearer.
AttributeForm ReadPlainAttribute(std::string_view element, std::string_view name)
{
    const std::string bareText = Concat({name, "="});
    const std::string_view bare = bareText;
    const NamePlaces places(element, bare);
    const size_t first = places.Next(npos, false);
    if (first == npos)
        return {{}, true, '\0'};
    for (const bool spaced : {true, false}) {
        const size_t prefixAt = !spaced || places.IsSpaced(first) ? first : places.Next(first, true);
        if (prefixAt == npos)
            continue;
        // The two heads are found in one walk over the pass's places.
        constexpr char kQuotes[2] = {'"', '\''};
        size_t heads[2] = {npos, npos};
        size_t walked = prefixAt;
        const auto note = [&](size_t at) {
            for (size_t k = 0; k < 2; ++k) {
                if (heads[k] == npos && places.After(at) == kQuotes[k])
                    heads[k] = at;
            }
        };
        note(prefixAt);
        for (size_t k = 0; k < 2; ++k) {
            while (heads[k] == npos && walked != npos) {
                walked = places.Next(walked, spaced);
                if (walked != npos)
                    note(walked);
            }
            if (heads[k] == npos)
                continue;
            const size_t from = heads[k] + bare.size() + 1;
            if (from < element.size() && std::memchr(element.data() + from, kQuotes[k], element.size() - from))
                return {UpTo(element, from, kQuotes[k]), spaced, kQuotes[k]};
        }
        const size_t from = prefixAt + bare.size();
        const std::string_view bySpace = UpTo(element, from, ' ');
        const std::string_view byBracket = UpTo(element, from, '>');
        const std::string_view value = !byBracket.empty() && (bySpace.empty() || byBracket.size() < bySpace.size())
                                           ? byBracket
                                           : bySpace;
        if (!value.empty())
            return {value, spaced, '\0'};
    }
    return {{}, true, '\0'};
}

// The value of attribute `name` and which prefix and quote gave it; the value lies in
// `element` or in `holder`.
AttributeForm ReadAttribute(std::string_view element, std::string_view name, std::string& holder)
{
    // With a quote in the name, a quoted head is no longer the name and its quote alone.
    if (name.find_first_of("\"'") != std::string_view::npos)
        return ReadQuotedNameAttribute(element, name, holder);
    return ReadPlainAttribute(element, name);
}

} // namespace

// Nesting state of one element's end search: the two counters, plus where the
// counting resumes in the opening and closing lists (the resume point).
struct MarkupReader::EndSearch {
    const TagPlaces* places = nullptr;
    size_t nextOpening = 0;
    size_t nextClosing = 0;
    int openings = 0;
    int closings = 0;
};

MarkupReader::MarkupReader()
{
    static const std::string kPattern = LocalText("[\\s　]{0,10}=[\\s　]{0,10}");
    equalsNormalizer_.Create(kPattern);
}

std::string MarkupReader::Reset()
{
    sourceBuffer_.clear();
    source_ = {};
    inPlace_ = false;
    lastElement_.clear();
    return {};
}

size_t MarkupReader::NextTagStart(std::string_view opening, size_t from) const
{
    const std::string_view buffer = source_;
    while (true) {
        // Every pattern starts with "<", which never lies inside a character.
        const size_t at = FindBytes(buffer, opening, from, lowered_);
        if (at == npos)
            return npos;
        const size_t after = at + opening.size();
        if (opening.size() == 1 || after >= buffer.size() || !IsNameByte(lowered_ ? FoldAscii(buffer[after]) : buffer[after]))
            return at;
        from = at + 1; // "<a" met "<abbr"
    }
}

const MarkupReader::TagPlaces& MarkupReader::PlacesOf(std::string_view opening, std::string_view closing)
{
    const std::string key(opening);
    auto found = places_.find(key);
    if (found != places_.end())
        return found->second;
    const std::string_view buffer = source_;
    const auto written = [&](size_t at, std::string_view pattern) {
        if (buffer.size() - at < pattern.size())
            return false;
        for (size_t k = 1; k < pattern.size(); ++k) {
            if ((lowered_ ? FoldAscii(buffer[at + k]) : buffer[at + k]) != pattern[k])
                return false;
        }
        return true;
    };
    // Both patterns start with "<"; a place that is a closing is never an opening too.
    TagPlaces places;
    const auto take = [&](size_t at) {
        if (!closing.empty() && written(at, closing)) {
            places.closings.push_back(at);
        } else if (written(at, opening)) {
            const size_t after = at + opening.size();
            if (opening.size() == 1 || after >= buffer.size() ||
                !IsNameByte(lowered_ ? FoldAscii(buffer[after]) : buffer[after]))
                places.openings.push_back(at);
        }
    };
    // With a name, only a "<" followed by its first byte, or by "/" and that byte, can
    // start either; those places are picked out sixteen at a time.
    const bool byName = opening.size() >= 2 && closing.size() >= 3 && closing[1] == '/' && closing[2] == opening[1];
    size_t from = 0;
    if (byName)
        from = ForEachNamedTag(buffer, opening[1], lowered_, take);
    ByteCursor tagStarts(buffer, '<', '<');
    for (size_t at = tagStarts.Next(from); at != npos; at = tagStarts.Next(at + 1))
        take(at);
    return places_.emplace(key, std::move(places)).first->second;
}

bool MarkupReader::ClosesElement(EndSearch& search, size_t candidate, bool check) const
{
    if (!check) {
        search.openings = 0;
        search.closings = 0;
        return true;
    }
    // Each opening and closing after the resume point and before the candidate is
    // counted once; the resume point then moves past them.
    const TagPlaces& places = *search.places;
    while (search.nextOpening < places.openings.size() && places.openings[search.nextOpening] < candidate) {
        ++search.openings;
        ++search.nextOpening;
    }
    while (search.nextClosing < places.closings.size() && places.closings[search.nextClosing] < candidate) {
        ++search.closings;
        ++search.nextClosing;
    }
    return search.openings == search.closings;
}

bool MarkupReader::ValueMatches(std::string_view expected, const std::string (&candidates)[4], bool contains)
{
    if (contains) {
        return std::any_of(std::begin(candidates), std::end(candidates),
                           [&](const std::string& c) { return ContainsFolded(c, expected); });
    }
    const std::string wanted = Lowered(expected);
    return std::any_of(std::begin(candidates), std::end(candidates),
                       [&](const std::string& c) { return Lowered(TrimSpaces(c)) == wanted; });
}

bool MarkupReader::AttributesMatch(std::string_view openingTag, const MarkupFilter& filter) const
{
    bool matched = true;
    for (size_t k = 0; k < filter.attributeNames.size(); ++k) {
        const std::string& name = filter.attributeNames[k];
        const std::string expected = k < filter.attributeValues.size() ? filter.attributeValues[k] : std::string();
        const std::string prefix = Concat({" ", name, "="});
        if (expected.empty()) {
            matched = ContainsFolded(openingTag, prefix);
        } else {
            const std::string candidates[4] = {
                TextBetween(openingTag, prefix + "\"", "\""),
                TextBetween(openingTag, prefix + "'", "'"),
                TextBetween(openingTag, prefix, " "),
                TextBetween(openingTag, prefix, ">"),
            };
            matched = ValueMatches(expected, candidates, filter.containsValues);
        }
        // With all attributes the first mismatch rejects; without, the first match accepts.
        if (matched != filter.allAttributes)
            break;
    }
    return matched;
}

int MarkupReader::FindAllInPlace(std::string_view document, std::string_view tagNames, const MarkupFilter& filter)
{
    scanInPlace_ = true;
    const int count = FindAll(document, tagNames, filter);
    scanInPlace_ = false;
    return count;
}

int MarkupReader::FindAll(std::string_view document, std::string_view tagNames, const MarkupFilter& filter)
{
    if (tagNames.empty()) {
        Scan(document, {}, filter, -1);
        return Count();
    }
    bool append = false;
    size_t start = 0;
    while (true) {
        const size_t bar = tagNames.find('|', start);
        Scan(document, tagNames.substr(start, bar == npos ? npos : bar - start), filter, -1, false, append);
        append = true;
        if (bar == npos)
            return Count();
        start = bar + 1;
    }
}

std::string MarkupReader::Scan(std::string_view document, std::string_view tagName, const MarkupFilter& filter,
                               int index, bool raw, bool append)
{
    const bool collect = index < 0;
    document = document.substr(0, kMaxDocumentBytes);
    std::string kept;
    const std::string_view keptSource = source_;
    const bool keptInPlace = inPlace_;
    if (collect) {
        if (!append) {
            spanStarts_.clear();
            spanEnds_.clear();
        }
    } else {
        kept = std::move(sourceBuffer_);
    }
    if (collect && scanInPlace_) {
        std::string().swap(sourceBuffer_);
        source_ = document;
        inPlace_ = true;
    } else {
        sourceBuffer_.assign(document);
        source_ = sourceBuffer_;
        inPlace_ = false;
    }
    // Searches compare the document's bytes lowered, as a lowered copy of it would read.
    lowered_ = filter.ignoreCase;
    places_.clear();
    const std::string name = filter.ignoreCase ? Lowered(tagName) : std::string(tagName);
    const std::string scanOpening = Concat({"<", name});
    const std::string scanClosing = name.empty() ? std::string() : Concat({"</", name, ">"});
    const std::string_view source = source_;

    auto finish = [&](std::string result) {
        places_.clear();
        if (!collect) {
            // A single-element scan leaves the recorded document as it was.
            sourceBuffer_ = std::move(kept);
            inPlace_ = keptInPlace;
            source_ = keptInPlace ? keptSource : std::string_view(sourceBuffer_);
        }
        return result;
    };

    int counted = 0;
    // The first ">" after the latest start: positions only grow, so it stays right
    // until a start passes it, and a missing one stays missing.
    size_t nextBracket = npos;
    bool bracketKnown = false;
    // A named scan's starts are the openings its end searches count anyway.
    const TagPlaces* named = name.empty() ? nullptr : &PlacesOf(scanOpening, scanClosing);
    size_t namedIndex = 0;
    size_t closingsPassed = 0; // closings at or before the latest element
    const auto nextStart = [&](size_t from) {
        if (!named)
            return NextTagStart(scanOpening, from);
        while (namedIndex < named->openings.size() && named->openings[namedIndex] < from)
            ++namedIndex;
        return namedIndex < named->openings.size() ? named->openings[namedIndex] : npos;
    };
    for (size_t position = nextStart(0); position != npos; position = nextStart(position + 1)) {
        if (!bracketKnown || nextBracket <= position) {
            nextBracket = source.find('>', position + 1);
            bracketKnown = true;
        }
        const size_t close = nextBracket;
        if (close == npos)
            break; // no ">" after this start, so none after any later one
        const std::string_view openingTag = source.substr(position, close - position + 1);
        if (openingTag.size() >= 2 && openingTag[1] == '/')
            continue;
        if (!filter.attributeNames.empty() && !AttributesMatch(openingTag, filter))
            continue;
        if (!filter.keywords.empty() &&
            !ContainsKeywords(openingTag, filter.keywords, {.anyOne = !filter.allAttributes}))
            continue;
        if (index > 0 && ++counted != index)
            continue;

        std::string_view opening = scanOpening;
        std::string_view closing = scanClosing;
        std::string ownOpening;
        std::string ownClosing;
        if (name.empty()) {
            if (filter.lettersOnly && !(openingTag.size() >= 2 && FoldAscii(openingTag[1]) >= 'a' &&
                                        FoldAscii(openingTag[1]) <= 'z'))
                continue;
            std::string_view own = openingTag.substr(1, openingTag.size() - 2);
            const size_t space = own.find(' ');
            own = own.substr(0, space != npos ? space : own.find("\r\n"));
            ownOpening = Concat({"<", filter.ignoreCase ? Lowered(own) : std::string(own)});
            ownClosing = Concat({"</", std::string_view(ownOpening).substr(1), ">"});
            opening = ownOpening;
            closing = ownClosing;
        }

        const size_t tagEnd = close + 1;
        const bool selfClosing = openingTag.size() >= 2 && openingTag.substr(openingTag.size() - 2) == "/>";
        size_t end = tagEnd;
        size_t closingAt = npos;
        if (!selfClosing) {
            EndSearch search;
            search.places = named ? named : &PlacesOf(opening, closing);
            const auto& openings = search.places->openings;
            const auto& closings = search.places->closings;
            if (named) {
                // This element is the opening at namedIndex, and elements come in rising order.
                while (closingsPassed < closings.size() && closings[closingsPassed] <= position)
                    ++closingsPassed;
                search.nextOpening = namedIndex + 1;
                search.nextClosing = closingsPassed;
            } else {
                search.nextOpening = static_cast<size_t>(
                    std::upper_bound(openings.begin(), openings.end(), position) - openings.begin());
                search.nextClosing = static_cast<size_t>(
                    std::upper_bound(closings.begin(), closings.end(), position) - closings.begin());
            }
            ClosesElement(search, position, false);
            for (size_t c = search.nextClosing; c < closings.size(); ++c) {
                if (ClosesElement(search, closings[c], true)) {
                    closingAt = closings[c];
                    end = closingAt + closing.size();
                    break;
                }
            }
        }

        if (collect) {
            size_t start = position;
            if (filter.innerOnly) {
                start = tagEnd;
                end = closingAt == npos ? start : closingAt;
            }
            spanStarts_.push_back(static_cast<int>(start + 1));
            spanEnds_.push_back(static_cast<int>(end + 1));
            continue;
        }

        std::string element(source.substr(position, end - position));
        if (filter.innerOnly) {
            if (selfClosing) {
                element.clear();
            } else {
                const size_t own = FindLocal(element, openingTag, 0, true);
                if (own != npos)
                    element.erase(own, openingTag.size());
                element = LeftChars(element, -static_cast<int>(closing.size()));
            }
        }
        if (!raw)
            element = NormalizeEquals(element);
        lastElement_ = element;
        return finish(std::move(element));
    }
    return finish(collect ? std::to_string(Count()) : std::string());
}

std::string MarkupReader::Item(int index, bool raw)
{
    std::string holder;
    const std::string_view item = ItemView(index, holder, raw);
    return item.data() == holder.data() ? std::move(holder) : std::string(item);
}

std::string_view MarkupReader::ItemView(int index, std::string& holder, bool raw)
{
    if (index < 1 || index > Count())
        return {};
    const auto start = static_cast<size_t>(spanStarts_[static_cast<size_t>(index - 1)] - 1);
    const auto end = static_cast<size_t>(spanEnds_[static_cast<size_t>(index - 1)] - 1);
    if (end > source_.size() || start > end)
        return {};
    const std::string_view text = source_.substr(start, end - start);
    if (raw || !MayHaveBlankAroundEquals(text))
        return text;
    holder = equalsNormalizer_.Replace(text, "=");
    return holder;
}

std::string MarkupReader::NormalizeEquals(std::string_view text)
{
    if (!MayHaveBlankAroundEquals(text))
        return std::string(text);
    return equalsNormalizer_.Replace(text, "=");
}

std::string MarkupReader::Attribute(std::string_view element, std::string_view name) const
{
    std::string holder;
    return std::string(TrimSpaces(ReadAttribute(element, name, holder).value));
}

std::string MarkupReader::Attribute(std::string_view element, std::string_view name, std::string_view newValue) const
{
    std::string out(element);
    const std::string spaced = Concat({" ", name, "="});
    if (!ContainsFolded(out, spaced)) {
        size_t at = out.find("/>");
        if (at == npos)
            at = out.find('>');
        if (at != npos)
            out.insert(at, spaced + "\"\"");
    }
    std::string holder;
    AttributeForm form = ReadAttribute(out, name, holder);
    if (form.value == "\"\"" || form.value == "''")
        form.value = {};
    const std::string prefix = Concat({form.spaced ? " " : "", name, "=", std::string_view(&form.quote, form.quote ? 1 : 0)});
    const std::string from = Concat({prefix, form.value});
    const size_t at = FindLocal(out, from, 0, true);
    if (at != npos)
        out.replace(at, from.size(), Concat({prefix, newValue}));
    return out;
}

std::string MarkupReader::Query(std::string& document, std::string_view selector, const MarkupQuery& query)
{
    const std::string alternatives = ReplaceEach(selector, "<|>");
    std::string joined;
    bool first = true;
    size_t start = 0;
    while (start <= alternatives.size()) {
        size_t bar = alternatives.find('|', start);
        if (bar == npos)
            bar = alternatives.size();
        const std::string_view alternative = TrimSpaces(std::string_view(alternatives).substr(start, bar - start));
        start = bar + 1;
        if (alternative.empty())
            continue;

        const std::string_view tagName = alternative.substr(0, alternative.find(' '));
        MarkupFilter filter;
        filter.containsValues = query.containsValues;
        filter.allAttributes = true;
        filter.innerOnly = query.innerOnly;
        // The brackets are gone from the selector; one put back ends a bare last value.
        const std::string readable = std::string(alternative) + ">";
        for (size_t p = 0; p <= alternative.size();) {
            size_t space = alternative.find(' ', p);
            if (space == npos)
                space = alternative.size();
            const std::string_view part = alternative.substr(p, space - p);
            p = space + 1;
            const size_t eq = part.find('=');
            if (eq == npos)
                continue;
            const std::string_view partName = part.substr(0, eq);
            const std::string_view partValue = part.substr(eq + 1, part.find('=', eq + 1) - eq - 1);
            if (partName.empty() || partValue.empty())
                continue;
            filter.attributeNames.emplace_back(partName);
            filter.attributeValues.push_back(Attribute(readable, partName));
        }

        std::string output;
        if (query.allMatches) {
            const int n = FindAll(document, tagName, filter);
            for (int j = 1; j <= n; ++j) {
                if (!(query.index == 0 || query.index == j || (query.index < 0 && j == n + query.index + 1)))
                    continue;
                if (query.remove) {
                    const std::string item = Item(j, true);
                    const size_t at = item.empty() ? npos : document.find(item);
                    if (at != npos)
                        document.erase(at, item.size());
                } else {
                    output += Item(j, query.raw);
                    output += "\r\n";
                }
            }
        } else {
            std::string element = Scan(document, tagName, filter, 0, query.remove || query.raw);
            if (query.remove) {
                const size_t at = element.empty() ? npos : document.find(element);
                if (at != npos)
                    document.erase(at, element.size());
            } else {
                output = std::move(element);
            }
        }
        if (!first)
            joined += "\r\n";
        joined += output;
        first = false;
    }
    return query.remove ? document : joined;
}

} // namespace harvina
