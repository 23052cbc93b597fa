#pragma once

#include "platform/CurlTransfer.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace harvina {

class LargePagePass;

// Whose proxy a transfer takes.
enum class ProxyRule {
    AsRequested,     // the request path's own setting (direct unless it names one)
    Given,           // TransferOptions::proxy, for every request
    FromEnvironment, // http_proxy, https_proxy, all_proxy and no_proxy, as curl reads them
};

// Settings a host chose for a whole job, laid over what a request path sets by
// itself. Left as constructed, nothing changes.
struct TransferOptions {
    // Each replaces the request's headers of that name (ASCII case ignored) or is
    // added; an empty value removes the header instead.
    std::vector<std::pair<std::string, std::string>> headers;
    ProxyRule proxyRule = ProxyRule::AsRequested;
    std::string proxy; // "scheme://[user:password@]host[:port]" for ProxyRule::Given
    size_t bodyCap = kMaxBodyBytes;
    const std::atomic<bool>* cancelled = nullptr; // a set flag stops the transfer within a poll
    // The page worker's place for a large page (not owned): a body that grows past
    // kLargePageBytes waits for it, and a decoded body is not kept. None for others.
    LargePagePass* largePage = nullptr;
};

// `headers` with the overrides of `options` laid over them.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> WithHeaderOverrides(
    std::vector<std::pair<std::string, std::string>> headers, const TransferOptions& options);

// The proxy rule and body cap of `options` on a transfer set up by its request path.
void ApplyTransferOptions(CurlTransfer& transfer, const TransferOptions& options);

} // namespace harvina
