#pragma once

#include <utility>

namespace harvina {

// Runs a clean-up when the scope ends, however it ends:
//     ScopeGuard endStream([&] { deflateEnd(&stream); });
template <typename Cleanup>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
    ~ScopeGuard() { cleanup_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Cleanup cleanup_;
};

} // namespace harvina
