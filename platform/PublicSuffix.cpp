#include "platform/PublicSuffix.h"

#include <arpa/inet.h>
#include <libpsl.h>
#include <memory>

namespace harvina {
namespace {

struct PslDeleter {
    void operator()(psl_ctx_t* context) const { psl_free(context); }
};

// The list the system keeps up to date, or the one built into libpsl when the
// system has none; loaded once, as reading it costs a file parse.
const psl_ctx_t* SuffixList()
{
    static const std::unique_ptr<psl_ctx_t, PslDeleter> latest(psl_latest(nullptr));
    return latest ? latest.get() : psl_builtin();
}

bool IsIpAddress(const std::string& host)
{
    unsigned char address[16];
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    return ::inet_pton(AF_INET, bare.c_str(), address) == 1 || ::inet_pton(AF_INET6, bare.c_str(), address) == 1;
}

} // namespace

std::optional<std::string> RegistrableDomain(std::string_view utf8Host)
{
    if (utf8Host.empty() || utf8Host.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string host(utf8Host);
    if (IsIpAddress(host))
        return host;
    const psl_ctx_t* list = SuffixList();
    if (!list)
        return std::nullopt;
    const char* registrable = psl_registrable_domain(list, host.c_str());
    if (!registrable || !*registrable)
        return std::nullopt;
    return std::string(registrable);
}

} // namespace harvina
