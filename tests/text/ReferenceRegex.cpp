/*
 * ReferenceRegex compiles its pattern anew on every Matches call and searches the subject as code
 * points. It then turns every span back into byte offsets of the subject. MatchTexts and Replace
 * both build on Matches.
 */
#include "tests/text/ReferenceRegex.h"

#include "platform/RegexEngine.h"
#include "platform/RegexSubject.h"

namespace harvina::testing {

ReferenceRegex::ReferenceRegex(std::string_view pattern, Engine engine, bool ignoreCase, bool multiline)
    : pattern_(pattern), engine_(engine), ignoreCase_(ignoreCase), multiline_(multiline)
{
}

std::vector<std::vector<size_t>> ReferenceRegex::Matches(std::string_view subject) const
{
    RegexEngine engine;
    std::vector<std::vector<size_t>> all;
    // A pattern that fails to compile gives no matches, so Replace returns the subject unchanged.
    if (!engine.Compile(LocalToCodePoints(pattern_), ignoreCase_, multiline_))
        return all;
    engine.SetMatching(engine_ == Engine::kJit ? RegexEngine::Matching::kUnlimited
                                               : RegexEngine::Matching::kUnlimitedInterpreter);
    const RegexSubject decoded(subject);
    std::vector<size_t> found;
    // The bound includes Length so an empty match at the very end is still found; e.g. "x*" over
    // "axb" yields empty at 0, "x" at 1, then empty at 2 and 3.
    for (size_t from = 0; from <= decoded.Length() && engine.Find(decoded.CodePoints(), from, found);) {
        std::vector<size_t> bytes;
        for (const size_t at : found)
            bytes.push_back(at == RegexEngine::kUnset ? kUnset : decoded.ByteOffset(at));
        all.push_back(std::move(bytes));
        // An empty match moves the next search on by one character.
        from = found[1] > found[0] ? found[1] : found[0] + 1;
    }
    return all;
}

std::vector<std::string> ReferenceRegex::MatchTexts(std::string_view subject) const
{
    std::vector<std::string> texts;
    for (const std::vector<size_t>& spans : Matches(subject))
        texts.emplace_back(subject.substr(spans[0], spans[1] - spans[0]));
    return texts;
}

std::string ReferenceRegex::Replace(std::string_view subject, std::string_view replacement) const
{
    std::string out;
    size_t copied = 0;
    for (const std::vector<size_t>& spans : Matches(subject)) {
        out.append(subject, copied, spans[0] - copied);
        for (size_t i = 0; i < replacement.size(); ++i) {
            // The next character is read as a digit; one below '0' wraps to a huge value and fails
            // the range check.
            const size_t group = i + 1 < replacement.size() ? static_cast<size_t>(replacement[i + 1] - '0') : 0;
            // Only "$1".."$9" naming an existing group substitute; "$0", "$$" or "$x" stay
            // literal, and "$10" with one group gives group 1 followed by "0".
            if (replacement[i] == '$' && group >= 1 && group <= 9 && 2 * group + 1 < spans.size()) {
                if (spans[2 * group] != kUnset)
                    out.append(subject, spans[2 * group], spans[2 * group + 1] - spans[2 * group]);
                ++i;
            } else {
                out += replacement[i];
            }
        }
        // An empty match copies nothing and leaves copied at its position.
        copied = spans[1];
    }
    out.append(subject, copied);
    return out;
}

} // namespace harvina::testing
