#pragma once

#include "platform/FetchReport.h"

#include <string>
#include <string_view>

namespace harvina {

// An address made fit to send, as browsers and the platform's HTTP services make
// it: the local text (GB18030) taken to UTF-8; an international host name in its
// ASCII (punycode) form; blanks, controls and non-ASCII characters of the user
// part, path, query and fragment percent-encoded as UTF-8. Escapes already there
// (%XX) stay as they are; an address with nothing to encode keeps every byte.
struct WireUrl {
    std::string text;                        // ASCII only when `refusal` is Ok
    FetchOutcome refusal = FetchOutcome::Ok; // else why the address cannot be sent:
                                             // NotHttp, BadAddress or CannotResolve
};

// `keepFragment` false drops a fragment, which never goes to the server anyway.
[[nodiscard]] WireUrl MakeWireUrl(std::string_view localUrl, bool keepFragment = false);

// A header value that holds an address (a Referer): the wire form of the address,
// fragment kept; a value that is no sendable address has its blanks, controls and
// non-ASCII bytes (as UTF-8) percent-encoded, so it is always a valid header value.
[[nodiscard]] std::string WireHeaderUrl(std::string_view localValue);

} // namespace harvina
