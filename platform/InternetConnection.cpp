/*
 * Stores a host, port, agent, two proxies, limits and options. Each request opened receives a copy
 * of them as an InternetTarget.
 */
#include "platform/InternetConnection.h"

namespace harvina {

InternetConnection::InternetConnection(std::string host, int port, std::string agent, std::string httpProxy,
                                       std::string httpsProxy, const TransferLimits& limits, TransferOptions options)
    : host_(std::move(host)),
      port_(port),
      agent_(std::move(agent)),
      httpProxy_(std::move(httpProxy)),
      httpsProxy_(std::move(httpsProxy)),
      limits_(limits),
      options_(std::move(options))
{
}

InternetRequest InternetConnection::OpenRequest(std::string_view method, std::string_view path, unsigned flags) const
{
    const bool secure = (flags & kInternetFlagSecure) != 0;
    // The secure flag selects the HTTPS proxy; otherwise the HTTP proxy is used.
    InternetTarget target{host_, port_, agent_, secure ? httpsProxy_ : httpProxy_, limits_, options_};
    return InternetRequest(std::move(target), method, path, flags);
}

} // namespace harvina
