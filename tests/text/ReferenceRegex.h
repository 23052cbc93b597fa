#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harvina::testing {

// The regular-expression engine run plainly: every start position tried over the
// whole subject, with no bound on how far one attempt reads or how long it runs, and
// no shortcut of the matcher's own.
// Subjects, patterns and results are local text; spans are byte offsets.
class ReferenceRegex {
public:
    static constexpr size_t kUnset = static_cast<size_t>(-1);
    // The JIT, or the interpreter alone, which checks the JIT's own shortcuts too but
    // takes quadratic time on some long texts.
    enum class Engine { kJit, kInterpreter };

    explicit ReferenceRegex(std::string_view pattern, Engine engine = Engine::kJit, bool ignoreCase = true,
                            bool multiline = true);

    // Per match, begin and end of the match and of each group (kUnset when a group
    // did not take part), in bytes of `subject`.
    [[nodiscard]] std::vector<std::vector<size_t>> Matches(std::string_view subject) const;
    [[nodiscard]] std::vector<std::string> MatchTexts(std::string_view subject) const;
    // Every match replaced; "$1".."$9" name groups, anything else is literal.
    [[nodiscard]] std::string Replace(std::string_view subject, std::string_view replacement = {}) const;

private:
    std::string pattern_;
    Engine engine_;
    bool ignoreCase_;
    bool multiline_;
};

} // namespace harvina::testing
