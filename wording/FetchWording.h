#pragma once

#include <string>

#include "platform/FetchReport.h"

namespace harvina {

// The languages the command line speaks; the window is always Chinese.
enum class Language { Chinese, English };

// Why a page gave no text, in a few words: "无法解析主机" / "cannot resolve host",
// "HTTP 404", ... Chinese texts are local (GB18030), English ones ASCII.
[[nodiscard]] std::string FailureReason(const FetchReport& report, Language language = Language::Chinese);

} // namespace harvina
