#pragma once

#include "text/NextLiteral.h"
#include "text/PatternScan.h"

namespace harvina {

// "<!--[^\r\n]*?-->|/\*[\s\S]*?\*/": an HTML comment within one line, or a block
// comment across lines. Every byte of both is one that never lies inside a character,
// so the scan works on bytes.
class CommentScan final : public PatternScan {
public:
    void Start(std::string_view text) override;
    [[nodiscard]] bool Find(size_t from, std::vector<size_t>& spans) override;

private:
    std::string_view text_;
    NextLiteral commentStart_{"<!--", false};
    NextLiteral commentEnd_{"-->", false};
    NextLiteral blockStart_{"/*", false};
    NextLiteral blockEnd_{"*/", false};
    size_t lineBreak_ = 0;     // the next CR or LF at or after lineBreakFrom_
    size_t lineBreakFrom_ = 0;
    bool commentsLeft_ = true; // no "-->" after some "<!--": none after any later one
    bool blocksLeft_ = true;   // likewise for "*/"
};

} // namespace harvina
