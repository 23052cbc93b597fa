/*
 * Reads and writes the request options under one settings section, using key names converted to
 * local text once. Loading starts from a default RequestOptions and reads each key with that
 * default as its fallback. Stored headers are split into lines and blank lines dropped.
 * ValidateRequestOptions then runs: the one error it reports resets only its own field, and if the
 * options still fail, the whole default set is returned. Saving writes the same keys back, with
 * the headers joined by CR LF, so the loader's line split reads them back.
 */
#include "ui/RequestOptionsSettings.h"

#include "engine/InputLinesSource.h"
#include "platform/Charset.h"
#include "settings/SettingsStore.h"

namespace harvina {
namespace {

// Key names in local text; load and save both go through K(), so they always use the same strings.
struct Keys {
    std::string section = LocalText("高级选项");
    std::string proxy = LocalText("代理服务器");
    std::string environmentProxy = LocalText("使用环境变量代理");
    std::string userAgent = LocalText("浏览器标识");
    std::string headers = LocalText("附加请求头");
    std::string timeout = LocalText("超时秒数");
    std::string retries = LocalText("重试次数");
    std::string rate = LocalText("每秒网页数");
    std::string maxBody = LocalText("网页大小上限");
};

const Keys& K()
{
    // Built on the first call only, as a function-local static.
    static const Keys keys;
    return keys;
}

// CR LF goes between lines, none after the last: {"A: 1", "B: 2"} gives "A: 1\r\nB: 2", and an
// empty list gives "".
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace

RequestOptions LoadRequestOptions(SettingsStore& store)
{
    const RequestOptions defaults;
    RequestOptions options;
    // Selects the section before any read, so the keys below are looked up in it.
    store.SetSection(K().section);
    options.proxy = store.ReadText(K().proxy);
    options.useEnvironmentProxy = store.ReadBool(K().environmentProxy, defaults.useEnvironmentProxy);
    options.userAgent = store.ReadText(K().userAgent);
    for (const std::string& line : InputLinesSource::SplitLines(store.ReadText(K().headers)))
        if (!line.empty())
            options.headers.push_back(line);
    options.timeoutSeconds = store.ReadNumber(K().timeout, defaults.timeoutSeconds);
    // The number is truncated toward zero by the cast, e.g. a stored 2.7 becomes 2 retries.
    options.retries = static_cast<int>(store.ReadNumber(K().retries, defaults.retries));
    options.pagesPerSecond = store.ReadNumber(K().rate, defaults.pagesPerSecond);
    const double maxBody = store.ReadNumber(K().maxBody, static_cast<double>(defaults.maxBodyBytes));
    // Anything below 1, negatives included, becomes 0 rather than being cast to size_t; 1048576.9
    // becomes 1048576.
    options.maxBodyBytes = maxBody >= 1 ? static_cast<size_t>(maxBody) : 0;

    // A file edited by hand must not start jobs with options the job refuses.
    const RequestOptionsCheck check = ValidateRequestOptions(options);
    // Only the single reported error is repaired; if a second field is also bad, the recheck below
    // fails and every field falls back to its default.
    if (!check.Ok()) {
        switch (check.error) {
        case RequestOptionError::ProxyScheme:
        case RequestOptionError::ProxyAddress: options.proxy = defaults.proxy; break;
        case RequestOptionError::UserAgentLineBreak: options.userAgent = defaults.userAgent; break;
        case RequestOptionError::Timeout: options.timeoutSeconds = defaults.timeoutSeconds; break;
        case RequestOptionError::Retries: options.retries = defaults.retries; break;
        case RequestOptionError::Rate: options.pagesPerSecond = defaults.pagesPerSecond; break;
        case RequestOptionError::MaxBody: options.maxBodyBytes = defaults.maxBodyBytes; break;
        // Any error not named above is taken to be the headers, which are dropped entirely.
        default: options.headers.clear(); break;
        }
        // Second check after the one repair: if it still fails, nothing read from the file is
        // kept.
        if (!ValidateRequestOptions(options).Ok())
            return defaults;
    }
    return options;
}

void SaveRequestOptions(SettingsStore& store, const RequestOptions& options)
{
    store.SetSection(K().section);
    store.WriteText(K().proxy, options.proxy);
    store.WriteBool(K().environmentProxy, options.useEnvironmentProxy);
    store.WriteText(K().userAgent, options.userAgent);
    store.WriteText(K().headers, JoinLines(options.headers));
    store.WriteNumber(K().timeout, options.timeoutSeconds);
    store.WriteNumber(K().retries, options.retries);
    store.WriteNumber(K().rate, options.pagesPerSecond);
    store.WriteNumber(K().maxBody, static_cast<double>(options.maxBodyBytes));
}

} // namespace harvina
