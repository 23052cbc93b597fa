/*
 * Translates libcurl results and Retry-After header values into the program's fetch terms.
 * OutcomeFromCurlCode groups the CURLcode values into the few FetchOutcome cases, and any code it
 * does not name counts as a broken response. RetryAfterFromHeader first tries whole delta seconds,
 * then falls back to libcurl's date parser and measures that date against the current time.
 */
#include "platform/CurlOutcome.h"

#include <charconv>
#include <ctime>
#include <curl/curl.h>
#include <string>

namespace harvina {

FetchOutcome OutcomeFromCurlCode(int code)
{
    // Several libcurl codes collapse into one outcome; resolve and connect failures of a proxy
    // count the same as those of the server.
    switch (static_cast<CURLcode>(code)) {
    case CURLE_OK:
        return FetchOutcome::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return FetchOutcome::NotHttp;
    case CURLE_URL_MALFORMAT:
        return FetchOutcome::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FetchOutcome::CannotResolve;
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
        return FetchOutcome::CannotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return FetchOutcome::Tls;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchOutcome::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return FetchOutcome::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return FetchOutcome::TooManyRedirects;
    case CURLE_ABORTED_BY_CALLBACK:
        return FetchOutcome::Cancelled;
    // Every unnamed code ends here, including the receive and write errors and the
    // CURLE_FAILED_INIT that CurlTransfer passes for its own failures.
    default:
        return FetchOutcome::BrokenResponse;
    }
}

std::optional<std::chrono::seconds> RetryAfterFromHeader(std::string_view value)
{
    // Spaces and tabs are trimmed first, because the caller passes everything after the header's
    // colon.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.empty())
        return std::nullopt;
    long long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // Only a string that parses to its very end counts as seconds: "120" gives 120 s and "-5"
    // gives nothing, while "120x" falls through to the date parser.
    if (error == std::errc() && end == value.data() + value.size())
        return seconds < 0 ? std::nullopt : std::optional(std::chrono::seconds(seconds));
    // An out-of-range number is taken as the largest delay that can be represented.
    if (error == std::errc::result_out_of_range)
        return std::chrono::seconds::max();
    const time_t when = curl_getdate(std::string(value).c_str(), nullptr);
    if (when < 0)
        return std::nullopt;
    const time_t now = std::time(nullptr);
    // A date 30 s ahead gives 30 s; a date already past gives 0 rather than a negative delay.
    return std::chrono::seconds(when > now ? when - now : 0);
}

} // namespace harvina
