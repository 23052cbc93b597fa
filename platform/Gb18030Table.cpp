#include "platform/Gb18030Table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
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

// The GB18030 bytes of one code point; length 0 when the converter refuses it.
struct Entry {
    std::uint8_t length = 0;
    std::array<char, kMaxGb18030Bytes> bytes{};
};

using Page = std::array<Entry, kPageSize>;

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
    const iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return page;
    for (std::size_t k = 0; k < kPageSize; ++k) {
        const auto c = static_cast<char32_t>(index * kPageSize + k);
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // surrogates are no characters
        std::string in = EncodeUtf8(c);
        char* inPointer = in.data();
        std::size_t inLeft = in.size();
        Entry& entry = (*page)[k];
        char* outPointer = entry.bytes.data();
        std::size_t outLeft = entry.bytes.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            entry = Entry{};
            continue;
        }
        entry.length = static_cast<std::uint8_t>(entry.bytes.size() - outLeft);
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
    std::size_t filled = 0;
    Gb18030Pages& pages = Pages();
    const Page* page = nullptr;
    std::size_t pageIndex = kPageCount;
    for (std::size_t at = 0; at < run.size();) {
        char32_t c = 0;
        std::size_t length = 0;
        if (!DecodeAt(run, at, c, length)) {
            out.resize(before);
            return false;
        }
        // Neighbouring characters mostly share a page.
        if (c >> kPageBits != pageIndex) {
            pageIndex = c >> kPageBits;
            page = &pages.Get(pageIndex);
        }
        const Entry& entry = (*page)[c & (kPageSize - 1)];
        if (entry.length == 0) {
            out.resize(before);
            return false;
        }
        if (filled + kMaxGb18030Bytes > block.size()) {
            out.append(block.data(), filled);
            filled = 0;
        }
        std::memcpy(block.data() + filled, entry.bytes.data(), kMaxGb18030Bytes);
        filled += entry.length;
        at += length;
    }
    out.append(block.data(), filled);
    return true;
}

} // namespace harvina
