#pragma once

#include "platform/FetchReport.h"

namespace harvina {

// The fetch outcome that a libcurl result code (CURLcode) stands for.
[[nodiscard]] FetchOutcome OutcomeFromCurlCode(int code);

// The delay a Retry-After header value asks for: delta seconds or an HTTP date
// (a date in the past gives 0); empty when the value is neither.
[[nodiscard]] std::optional<std::chrono::seconds> RetryAfterFromHeader(std::string_view value);

} // namespace harvina
