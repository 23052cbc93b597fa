/*
 * Turns a fetch outcome into a short failure reason in Chinese or English. Each outcome maps to a
 * fixed pair of texts, and an HTTP error shows its status code instead.
 */
#include "wording/FetchWording.h"

#include "platform/Charset.h"

namespace harvina {

namespace {

struct Words {
    const char* chinese; // UTF-8 here, local text once worded
    const char* english;
};

Words WordsFor(FetchOutcome outcome)
{
    switch (outcome) {
    case FetchOutcome::Ok: return {"成功", "ok"};
    case FetchOutcome::HttpError: return {"HTTP 错误", "HTTP error"};
    case FetchOutcome::NotHttp: return {"不是 http(s) 地址", "not http(s)"};
    case FetchOutcome::BadAddress: return {"地址无效", "bad address"};
    case FetchOutcome::CannotResolve: return {"无法解析主机", "cannot resolve host"};
    case FetchOutcome::CannotConnect: return {"无法连接", "cannot connect"};
    case FetchOutcome::Tls: return {"TLS 错误", "TLS error"};
    case FetchOutcome::TimedOut: return {"超时", "timed out"};
    case FetchOutcome::TooLarge: return {"内容过大", "too large"};
    case FetchOutcome::TooManyRedirects: return {"重定向过多", "too many redirects"};
    case FetchOutcome::BrokenResponse: return {"响应不完整", "broken response"};
    case FetchOutcome::Cancelled: return {"已取消", "cancelled"};
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return {"未知", "unknown"};
}

} // namespace

std::string FailureReason(const FetchReport& report, Language language)
{
    // HTTP errors read the same in both languages and carry the status instead of words, e.g.
    // status 404 gives "HTTP 404".
    if (report.outcome == FetchOutcome::HttpError)
        return "HTTP " + std::to_string(report.status);
    const Words words = WordsFor(report.outcome);
    // The Chinese words are converted with LocalText on every call; the English ones are returned
    // as they stand.
    return language == Language::Chinese ? LocalText(words.chinese) : std::string(words.english);
}

} // namespace harvina
