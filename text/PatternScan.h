#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace harvina {

// One of the system's fixed patterns matched straight on local text: exactly the
// matches the regular-expression engine finds for it (leftmost, alternatives in order,
// the repeats' own greed or laziness), in linear time, without decoding the text.
class PatternScan {
public:
    static constexpr size_t kUnset = static_cast<size_t>(-1);

    virtual ~PatternScan() = default;
    [[nodiscard]] virtual int CaptureCount() const { return 0; }
    // Begins a search over `text`, which must outlive it.
    virtual void Start(std::string_view text) = 0;
    // The leftmost match beginning at or after byte `from`, a character boundary that
    // never falls below the previous call's since Start. `spans` receives begin and end
    // of the match and of each group, in bytes (kUnset for a group that took no part).
    [[nodiscard]] virtual bool Find(size_t from, std::vector<size_t>& spans) = 0;

protected:
    // The spans of one match, written in place: assigning a braced list copies the
    // list through a block move that costs more than many a match.
    template <typename... Places>
    static void SetSpans(std::vector<size_t>& spans, Places... places)
    {
        spans.resize(sizeof...(places));
        size_t k = 0;
        ((spans[k++] = static_cast<size_t>(places)), ...);
    }
};

// A scan that keeps nothing between calls but the text.
class TextOnlyScan : public PatternScan {
public:
    void Start(std::string_view text) override { text_ = text; }

protected:
    std::string_view text_;
};

// The scan for `pattern` (local text) with these flags, or null when only the engine
// runs it. Only the exact texts of the system's patterns have one.
[[nodiscard]] std::unique_ptr<PatternScan> ScanForPattern(std::string_view pattern, bool ignoreCase, bool multiline);

} // namespace harvina
