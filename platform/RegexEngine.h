#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace harvina {

// The regular-expression engine (PCRE2, 32-bit code units, JIT where available) in
// the dialect the system's patterns are written in: ^ and $ at every line when
// multiline, lines ending at CR, LF or CR LF, a dot that matches neither, ASCII
// \s \w \d, \uXXXX code points, unknown escapes as literals, ASCII case folding.
class RegexEngine {
public:
    static constexpr size_t kUnset = static_cast<size_t>(-1);

    RegexEngine();
    ~RegexEngine();
    RegexEngine(RegexEngine&&) noexcept;
    RegexEngine& operator=(RegexEngine&&) noexcept;
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    // Replaces any earlier pattern; false (and no pattern) when it does not compile.
    [[nodiscard]] bool Compile(std::u32string_view pattern, bool ignoreCase, bool multiline);
    [[nodiscard]] bool Compiled() const;
    [[nodiscard]] int CaptureCount() const;
    // For comparison only: the same search without the step and memory limits, and
    // optionally without the JIT, whose optimisations it then checks.
    enum class Matching { kLimited, kUnlimited, kUnlimitedInterpreter };
    void SetMatching(Matching matching);

    // The first match starting at or after character `from`, every start position
    // tried over the whole subject. `spans` receives begin and end of the match and of
    // each group (kUnset for a group that did not take part). False when there is
    // none, and when one attempt ran past the step or memory limit: then the pattern
    // backtracks without end there, and no later match is looked for either.
    [[nodiscard]] bool Find(std::u32string_view subject, size_t from, std::vector<size_t>& spans);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace harvina
