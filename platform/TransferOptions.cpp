#include "platform/TransferOptions.h"

#include <algorithm>

namespace harvina {
namespace {

bool SameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

} // namespace

std::vector<std::pair<std::string, std::string>> WithHeaderOverrides(
    std::vector<std::pair<std::string, std::string>> headers, const TransferOptions& options)
{
    // Named references, not a structured binding: clang 14 cannot capture those.
    for (const auto& override : options.headers) {
        const std::string& name = override.first;
        std::erase_if(headers, [&name](const auto& header) { return SameName(header.first, name); });
        if (!override.second.empty())
            headers.emplace_back(name, override.second);
    }
    return headers;
}

void ApplyTransferOptions(CurlTransfer& transfer, const TransferOptions& options)
{
    transfer.SetBodyCap(options.bodyCap);
    transfer.SetLargePagePass(options.largePage);
    switch (options.proxyRule) {
    case ProxyRule::AsRequested:
        break;
    case ProxyRule::Given:
        transfer.SetProxy(options.proxy);
        break;
    case ProxyRule::FromEnvironment:
        transfer.UseEnvironmentProxy();
        break;
    }
}

} // namespace harvina
