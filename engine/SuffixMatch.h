#pragma once

#include <string_view>

namespace harvina {

// How the suffix restriction compares a domain with its items.
enum class SuffixMatch {
    Contains, // the item anywhere in the domain (".com" admits shop.example.com.cn)
    End,      // the item at the end, at a label boundary (".cn" refuses a.cnn.com)
};

// Whether `domain` passes the "|"-separated `items` (empty ones ignored; ASCII
// case ignored). With End an item matches the domain's last labels whole:
// ".cn" and "cn" both admit a.cn and refuse x.cn.evil.org and acn.
[[nodiscard]] bool MatchesSuffixList(std::string_view domain, std::string_view items, SuffixMatch match);

} // namespace harvina
