/*
 * Gives each FetchOutcome a fixed lowercase ASCII name, listed in the header, for machine-readable
 * output.
 */
#include "platform/FetchReport.h"

namespace harvina {

const char* OutcomeName(FetchOutcome outcome)
{
    switch (outcome) {
    case FetchOutcome::Ok: return "ok";
    case FetchOutcome::HttpError: return "http_error";
    case FetchOutcome::NotHttp: return "not_http";
    case FetchOutcome::BadAddress: return "bad_address";
    case FetchOutcome::CannotResolve: return "cannot_resolve";
    case FetchOutcome::CannotConnect: return "cannot_connect";
    case FetchOutcome::Tls: return "tls";
    case FetchOutcome::TimedOut: return "timed_out";
    case FetchOutcome::TooLarge: return "too_large";
    case FetchOutcome::TooManyRedirects: return "too_many_redirects";
    case FetchOutcome::BrokenResponse: return "broken_response";
    case FetchOutcome::Cancelled: return "cancelled";
    }
    // Only a value that matches none of the enumerators, such as an integer cast to FetchOutcome,
    // reaches this line.
    return "unknown";
}

} // namespace harvina
