#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace harvina::testing {

// Small blocking socket steps for the loopback test servers. Every wait polls in
// short slices and gives up once `stopping` is set.

// A connected socket to 127.0.0.1:port; -1 when refused.
[[nodiscard]] int ConnectToLoopback(int port);
// Writes all bytes; false once the peer is gone.
bool SendAll(int fd, std::string_view bytes);
// Appends what arrives until `data` holds `delimiter`, at most `cap` bytes; false on
// close, error, stop or cap.
bool ReceiveUntil(int fd, std::string& data, std::string_view delimiter, size_t cap, const std::atomic<bool>& stopping);
// Appends exactly `count` more bytes to `data`; false on close, error or stop.
bool ReceiveExactly(int fd, std::string& data, size_t count, const std::atomic<bool>& stopping);
// Copies bytes both ways until either side closes or `stopping` is set.
void RelayBothWays(int a, int b, const std::atomic<bool>& stopping);

} // namespace harvina::testing
