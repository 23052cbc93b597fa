#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A page shaped like a news portal's front page, in UTF-8: a head with scripts
// and styles, comments, paragraphs of Chinese text with addresses, and links.
// `seed` varies the numbers in it.
[[nodiscard]] std::string RealisticPage(std::size_t targetBytes, int seed);

// Sixteen such pages of about `pageBytes` each, for a site to serve in turn.
[[nodiscard]] std::vector<std::string> RealisticPageVariants(std::size_t pageBytes);
