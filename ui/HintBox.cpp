/*
 * Draws hint text held as local-encoded bytes in rows of fixed byte cells. It wraps by GB18030
 * character, so no character is split across rows.
 */
#include "ui/HintBox.h"

#include "ui/TextDialogLayout.h"
#include "platform/Charset.h"

#include <QPainter>

#include <algorithm>

namespace harvina {
namespace {

// Bytes of the GB18030 character starting at `text[i]`.
size_t CharacterBytes(std::string_view text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // A byte below 0x81, the byte 0xFF, or a lead byte with nothing after it counts as a single
    // byte.
    if (lead < 0x81 || lead == 0xFF || i + 1 >= text.size())
        return 1;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // A digit as second byte marks a four-byte character, clipped to the bytes left in the text.
    if (second >= 0x30 && second <= 0x39)
        return std::min<size_t>(4, text.size() - i);
    return 2;
}

} // namespace

HintBox::HintBox(QWidget* parent) : QWidget(parent)
{
    QFont font = this->font();
    // One pixel under the row height, so each line of text fits its row cell.
    font.setPixelSize(kHintRowHeight - 1);
    setFont(font);
}

void HintBox::SetHint(const std::string& localText)
{
    hint_ = localText;
    update();
}

void HintBox::SetBold(bool bold)
{
    QFont font = this->font();
    font.setBold(bold);
    setFont(font);
}

void HintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const size_t columns = static_cast<size_t>(std::max(1, width() / kHintCharWidth));
    const std::string_view text = hint_;
    int row = 0;
    size_t lineStart = 0;
    // Lines end at CRLF. After the last line lineStart passes the end and the loop stops, and an
    // empty hint draws nothing.
    while (lineStart <= text.size() && !text.empty()) {
        const size_t lineEnd = std::min(text.find("\r\n", lineStart), text.size());
        size_t i = lineStart;
        do {
            const size_t chunkStart = i;
            // Takes whole characters while they fit the columns: with 10 columns, a line of six
            // two-byte characters draws five on one row and one on the next.
            while (i < lineEnd && i - chunkStart + CharacterBytes(text, i) <= columns)
                i += CharacterBytes(text, i);
            if (i == chunkStart && i < lineEnd)
                i += CharacterBytes(text, i); // one character wider than the row
            const QRect cell(0, row * kHintRowHeight, width(), kHintRowHeight);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QString::fromStdString(Utf8Text(text.substr(chunkStart, i - chunkStart))));
            ++row;
        } while (i < lineEnd);
        lineStart = lineEnd + 2;
    }
}

} // namespace harvina
