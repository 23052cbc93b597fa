#pragma once

#include <cstddef>
#include <string_view>

namespace harvina {

// Writes all of `bytes` to `fd`, going on after short writes and interrupted
// calls. On failure errno tells why (EIO where the system wrote nothing and said
// nothing) and `written`, when given, how many bytes went out before it.
[[nodiscard]] bool WriteFully(int fd, std::string_view bytes, std::size_t* written = nullptr);

} // namespace harvina
