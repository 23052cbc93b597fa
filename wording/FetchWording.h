#pragma once

#include <string>

#include "platform/FetchReport.h"

namespace harvina {

// The languages the command line speaks; the window is always Chinese.
enum class Language { Chinese, English };

// Why a page gave no text, in a few words: "无法解析主机" / "cannot resolve host",
// "HTTP 404", ... Chinese texts are local (GB18030), English ones ASCII.
[[nodiscard]] std::string FailureReason(const FetchReport& report, Language language = Language::Chinese);

// A stable ASCII name of the outcome, for machine-readable output such as
// JSON: "ok", "http_error", "not_http", "bad_address", "cannot_resolve",
// "cannot_connect", "tls", "timed_out", "too_large", "too_many_redirects",
// "broken_response", "cancelled".
[[nodiscard]] const char* OutcomeName(FetchOutcome outcome);

} // namespace harvina
