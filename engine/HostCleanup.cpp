#include "engine/HostCleanup.h"

#include <vector>

#include "text/TextSearch.h"

namespace harvina {

namespace {

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The byte offset of every character start, and the end.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); i += LocalUnitAt(text, i))
        starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Where a host made of single-byte characters up to its first "?", "#" or "\\" is
// cut: there, or at its end. npos when a byte of a wider character comes first.
std::size_t AsciiCut(std::string_view host)
{
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c >= 0x80)
            return std::string_view::npos;
        if (c == '?' || c == '#' || c == '\\')
            return i;
    }
    return host.size();
}

// The same steps where every byte before the cut is a character: most hosts, and no
// table of character starts to build. What follows the cut never matters.
std::string CleanAsciiHost(std::string_view host)
{
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    std::size_t digits = host.size();
    while (digits > 0 && IsDigit(static_cast<unsigned char>(host[digits - 1])))
        --digits;
    if (digits > 0 && host[digits - 1] == ':')
        host = host.substr(0, digits - 1);
    while (!host.empty() && IsBlankOrControl(static_cast<unsigned char>(host.front())))
        host.remove_prefix(1);
    while (!host.empty() && (IsBlankOrControl(static_cast<unsigned char>(host.back())) || host.back() == '.'))
        host.remove_suffix(1);
    std::string clean(host.size(), '\0');
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto byte = static_cast<unsigned char>(host[i]);
        if (IsBlankOrControl(byte))
            return {};
        clean[i] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    return clean;
}

} // namespace

std::string CleanHost(std::string_view host)
{
    if (const std::size_t cut = AsciiCut(host); cut != std::string_view::npos)
        return CleanAsciiHost(host.substr(0, cut));
    std::vector<std::size_t> starts = CharacterStarts(host);
    // Characters [first, last) of `host` are kept; a single-byte character
    // is told by its length.
    std::size_t first = 0;
    std::size_t last = starts.size() - 1;
    const auto single = [&](std::size_t k) { return starts[k + 1] - starts[k] == 1; };
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(host[starts[k]]); };

    for (std::size_t k = first; k < last; ++k) {
        if (single(k) && (byte(k) == '?' || byte(k) == '#' || byte(k) == '\\')) {
            last = k;
            break;
        }
    }
    for (std::size_t k = last; k > first; --k) {
        if (single(k - 1) && byte(k - 1) == '@') {
            first = k;
            break;
        }
    }
    std::size_t digits = last;
    while (digits > first && single(digits - 1) && IsDigit(byte(digits - 1)))
        --digits;
    if (digits > first && single(digits - 1) && byte(digits - 1) == ':')
        last = digits - 1;
    while (first < last && single(first) && IsBlankOrControl(byte(first)))
        ++first;
    while (last > first && single(last - 1) && (IsBlankOrControl(byte(last - 1)) || byte(last - 1) == '.'))
        --last;

    std::string clean;
    clean.reserve(starts[last] - starts[first]);
    for (std::size_t k = first; k < last; ++k) {
        if (!single(k)) {
            clean.append(host, starts[k], starts[k + 1] - starts[k]);
            continue;
        }
        const unsigned char c = byte(k);
        if (IsBlankOrControl(c))
            return {};
        clean += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return clean;
}

} // namespace harvina
