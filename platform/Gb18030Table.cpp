#include "platform/Gb18030Table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <iconv.h>

namespace harvina {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr std::size_t kPageBits = 8;
constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
constexpr std::size_t kPageCount = (kLastCodePoint + 1) / kPageSize;
constexpr std::size_t kMaxGb18030Bytes = 4;

// The GB18030 bytes of one code point beyond ASCII, first byte lowest: two
// bytes, or four when the second is a digit; 0 when the converter refuses it.
using Entry = std::uint32_t;
using Page = std::array<Entry, kPageSize>;

std::size_t EntryLength(Entry entry)
{
    const unsigned second = (entry >> 8) & 0xFF;
    return second >= '0' && second <= '9' ? 4 : 2;
}

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// What the converter makes of each code point of page `index`, one call each, so
// that a refused one is told apart.
std::unique_ptr<Page> FillPage(std::size_t index)
{
    auto page = std::make_unique<Page>();
    page->fill(0);
    const iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return page;
    for (std::size_t k = 0; k < kPageSize; ++k) {
        const auto c = static_cast<char32_t>(index * kPageSize + k);
        if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF))
            continue; // ASCII is copied as it is; surrogates are no characters
        std::string in = EncodeUtf8(c);
        char* inPointer = in.data();
        std::size_t inLeft = in.size();
        std::array<unsigned char, kMaxGb18030Bytes> bytes{};
        char* outPointer = reinterpret_cast<char*>(bytes.data());
        std::size_t outLeft = bytes.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            continue;
        const Entry entry = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<Entry>(bytes[3]) << 24);
        // Only the two shapes the table can tell apart are kept.
        if (bytes[0] >= 0x81 && bytes.size() - outLeft == EntryLength(entry))
            (*page)[k] = entry;
    }
    iconv_close(cd);
    return page;
}

class Gb18030Pages {
public:
    const Page& Get(std::size_t index)
    {
        if (const Page* page = pages_[index].load(std::memory_order_acquire))
            return *page;
        std::lock_guard lock(fillMutex_);
        if (const Page* page = pages_[index].load(std::memory_order_relaxed))
            return *page;
        owned_.push_back(FillPage(index));
        pages_[index].store(owned_.back().get(), std::memory_order_release);
        return *owned_.back();
    }

private:
    std::array<std::atomic<const Page*>, kPageCount> pages_{};
    std::mutex fillMutex_;
    std::vector<std::unique_ptr<Page>> owned_; // under fillMutex_
};

Gb18030Pages& Pages()
{
    static Gb18030Pages pages;
    return pages;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of the well-formed sequence at `at` (its length in `length`),
// or nothing: overlong forms, surrogates and code points past U+10FFFF are left
// to the converter.
bool DecodeAt(std::string_view run, std::size_t at, char32_t& c, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(run[at + k]); };
    const std::size_t left = run.size() - at;
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !IsContinuation(byte(1)))
            return false;
        c = static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F));
        length = 2;
        return true;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)))
            return false;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return false;
        c = static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
        length = 3;
        return true;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)) || !IsContinuation(byte(3)))
            return false;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return false;
        c = static_cast<char32_t>(((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                                  (byte(3) & 0x3F));
        length = 4;
        return true;
    }
    return false;
}

} // namespace

bool AppendUtf8RunAsGb18030(std::string_view run, std::string& out)
{
    const std::size_t before = out.size();
    // Characters gather here and go to `out` a block at a time.
    std::array<char, 1024> block;
    char* to = block.data();
    char* const blockEnd = block.data() + block.size() - kMaxGb18030Bytes;
    Gb18030Pages& pages = Pages();
    const Page* page = nullptr;
    std::size_t pageIndex = kPageCount;
    const auto* bytes = reinterpret_cast<const unsigned char*>(run.data());
    for (std::size_t at = 0; at < run.size();) {
        char32_t c = 0;
        std::size_t length = 0;
        const unsigned char lead = bytes[at];
        // Most characters of Chinese pages: three bytes, E1 to EC or EE to EF.
        if (lead >= 0xE1 && lead != 0xED && at + 2 < run.size() && IsContinuation(bytes[at + 1]) &&
            IsContinuation(bytes[at + 2]) && lead <= 0xEF) {
            c = static_cast<char32_t>(((lead & 0x0F) << 12) | ((bytes[at + 1] & 0x3F) << 6) | (bytes[at + 2] & 0x3F));
            length = 3;
        } else if (!DecodeAt(run, at, c, length)) {
            out.resize(before);
            return false;
        }
        // Neighbouring characters often share a page.
        if (c >> kPageBits != pageIndex) {
            pageIndex = c >> kPageBits;
            page = &pages.Get(pageIndex);
        }
        const Entry entry = (*page)[c & (kPageSize - 1)];
        if (entry == 0) {
            out.resize(before);
            return false;
        }
        if (to > blockEnd) {
            out.append(block.data(), static_cast<std::size_t>(to - block.data()));
            to = block.data();
        }
        for (std::size_t k = 0; k < kMaxGb18030Bytes; ++k)
            to[k] = static_cast<char>((entry >> (8 * k)) & 0xFF);
        to += EntryLength(entry);
        at += length;
    }
    out.append(block.data(), static_cast<std::size_t>(to - block.data()));
    return true;
}

} // namespace harvina
