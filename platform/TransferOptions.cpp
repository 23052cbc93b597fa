/*
 * Lays a job's TransferOptions over a request's own settings. WithHeaderOverrides edits a header
 * list by name, ignoring ASCII case, and ApplyTransferOptions passes the body cap, the large-page
 * place and the chosen proxy rule to a CurlTransfer.
 */
#include "platform/TransferOptions.h"

#include <algorithm>

namespace harvina {
namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // Only A to Z are folded, so bytes outside ASCII compare exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

} // namespace

std::vector<std::pair<std::string, std::string>> WithHeaderOverrides(
    std::vector<std::pair<std::string, std::string>> headers, const TransferOptions& options)
{
    // Named copies of the pair's parts: clang before 16 cannot capture a structured binding.
    for (const auto& header : options.headers) {
        const std::string& name = header.first;
        const std::string& value = header.second;
        // Removes every existing header of that name, duplicates included, before adding at most
        // one; for example an empty value for "Cookie" leaves no Cookie header.
        std::erase_if(headers, [&name](const auto& existing) { return SameName(existing.first, name); });
        if (!value.empty())
            headers.emplace_back(name, value);
    }
    return headers;
}

void ApplyTransferOptions(CurlTransfer& transfer, const TransferOptions& options)
{
    transfer.SetBodyCap(options.bodyCap);
    transfer.SetLargePagePass(options.largePage);
    switch (options.proxyRule) {
    // The transfer keeps the proxy its request path set.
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
