/*
 * Runs one HTTP request over a libcurl easy handle attached to its own multi handle, so the caller
 * can drive it in slices on its own thread. The constructor fixes the protocol, TLS, cookie and
 * callback options, the setters adjust the request, and Start applies the method and connect limit
 * before attaching the handle. RunUntil then repeatedly performs, reads finish messages and polls,
 * until libcurl reports completion, cancellation or inactivity ends it, or the deadline passes.
 * The static callbacks write headers, body and activity times into the object, and Finish detaches
 * the handle and turns the libcurl code into the result.
 */
#include "platform/CurlTransfer.h"

#include "platform/CappedAppend.h"
#include "platform/CurlGlobal.h"
#include "platform/CurlOutcome.h"
#include "platform/LargePageGate.h"
#include "platform/LocalString.h"
#include "platform/WireUrl.h"

#include <algorithm>
#include <curl/curl.h>

namespace harvina {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kReceiveBufferBytes = 128L * 1024;

// These deleters let unique_ptr release each libcurl object through its own cleanup function.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The Retry-After value among the header lines of a response.
std::optional<std::chrono::seconds> RetryAfterOf(const std::vector<std::string>& headerLines)
{
    constexpr std::string_view kName = "retry-after";
    for (const std::string& line : headerLines) {
        const size_t colon = line.find(':');
        const std::string_view name = TrimBlanks(std::string_view(line).substr(0, std::min(colon, line.size())));
        // The name must match in full, ignoring case, so a line such as "Retry-After-X: 5" is
        // skipped; the first matching line wins.
        if (colon != std::string::npos && name.size() == kName.size() && StartsWithNoCase(name, kName))
            return RetryAfterFromHeader(std::string_view(line).substr(colon + 1));
    }
    return std::nullopt;
}

bool IsHeaderName(std::string_view name, std::string_view lowered)
{
    // Matches the whole name ignoring case: "Cookie" matches "cookie", but "Cookies" does not.
    return name.size() == lowered.size() && StartsWithNoCase(name, lowered);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// These have the C signatures libcurl expects; each receives the CurlTransfer registered through
// the matching *DATA option as `self`.
struct CurlTransfer::Callbacks {
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
    static int OnConnected(void* self, char*, char*, int, int);
};

// Holds the libcurl objects and the strings they point into; `attached` records whether easy
// currently sits in multi.
struct CurlTransfer::Handles {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    bool attached = false;
    std::string method = "GET";
    std::string requestBody;
    std::optional<std::string> cookie;

    ~Handles()
    {
        // The easy handle has to leave the multi before either is freed; members are then
        // destroyed in reverse order, so easy goes before multi.
        if (attached)
            curl_multi_remove_handle(multi.get(), easy.get());
    }
};

CurlTransfer::CurlTransfer() : handles_(std::make_unique<Handles>())
{
    EnsureCurlReady();
    handles_->multi.reset(curl_multi_init());
    handles_->easy.reset(curl_easy_init());
    CURL* easy = handles_->easy.get();
    // When either init fails, no options are set and Start later finishes with CURLE_FAILED_INIT,
    // which maps to BrokenResponse.
    if (!easy || !handles_->multi)
        return;
    // Stops libcurl from using signals, which it would otherwise use for resolver timeouts and
    // which do not suit several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect to any other scheme fails as CURLE_UNSUPPORTED_PROTOCOL and is reported as
    // NotHttp.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An eleventh redirect fails with CURLE_TOO_MANY_REDIRECTS and is reported as
    // TooManyRedirects.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An explicit empty proxy keeps libcurl from reading the proxy environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // The cookie engine, in memory and for this transfer only: cookies set by one
    // response of a redirect chain go with its later requests. Each response's
    // header block is capped, so the jar is bounded by kMaxHeaderBlockBytes times
    // the responses of one chain.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // The proxy's answer to CONNECT never reaches OnHeader, so it cannot be mistaken for the
    // server's status line.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::Callbacks::OnHeader);
    // `this` is handed to libcurl, so the object must not move; copying is deleted and no move is
    // declared.
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::Callbacks::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::Callbacks::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // Called once a connection is ready and before the request goes out; OnConnected uses it to
    // start the inactivity limits.
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CurlTransfer::Callbacks::OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // Larger reads than libcurl's 16 KB: a page of 100 KB comes in a few
    // wake-ups and callbacks instead of seven or more.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
}

CurlTransfer::~CurlTransfer() = default;

void CurlTransfer::SetMethod(std::string_view method)
{
    handles_->method = method.empty() ? std::string("GET") : std::string(method);
}

void CurlTransfer::SetUrl(std::string_view url)
{
    const WireUrl wire = MakeWireUrl(url);
    // refusal_ starts as BadAddress, so a transfer that is never given an address finishes at
    // Start with that outcome.
    refusal_ = wire.refusal;
    if (handles_->easy && refusal_ == FetchOutcome::Ok)
        curl_easy_setopt(handles_->easy.get(), CURLOPT_URL, wire.text.c_str());
}

void CurlTransfer::SetHeaders(const std::vector<std::pair<std::string, std::string>>& headers)
{
    curl_slist* list = nullptr;
    bool expectGiven = false;
    std::optional<std::string> cookie;
    // When an append fails, the list built so far is kept and that line is dropped.
    auto add = [&list](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list, line.c_str()))
            list = grown;
    };
    for (const auto& [name, value] : headers) {
        // A line break inside a name or value would smuggle in headers of its own.
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value))
            continue;
        if (IsHeaderName(name, "cookie")) {
            // Given cookies join those the chain collects, in one Cookie line.
            cookie = cookie ? *cookie + "; " + value : value;
            continue;
        }
        // Any name beginning with "expect" counts as given.
        expectGiven = expectGiven || StartsWithNoCase(name, "expect");
        const std::string sent = IsHeaderName(name, "referer") ? WireHeaderUrl(value) : value;
        // "Name;" is libcurl's spelling of a header sent with an empty value.
        add(sent.empty() ? name + ";" : name + ": " + sent);
    }
    // A bare "Expect:" stops libcurl from adding its own Expect header, which it would otherwise
    // do for some request bodies.
    if (!expectGiven)
        add("Expect:");
    // libcurl does not copy a header list, so Handles owns it; a later call replaces and frees the
    // earlier list.
    handles_->headers.reset(list);
    handles_->cookie = std::move(cookie);
    if (!handles_->easy)
        return;
    curl_easy_setopt(handles_->easy.get(), CURLOPT_HTTPHEADER, list);
    // Null clears a Cookie value left over from an earlier call.
    curl_easy_setopt(handles_->easy.get(), CURLOPT_COOKIE, handles_->cookie ? handles_->cookie->c_str() : nullptr);
}

void CurlTransfer::SetBody(std::string body)
{
    // Only stored here; Start hands it to libcurl, which reads it in place without copying.
    handles_->requestBody = std::move(body);
}

void CurlTransfer::SetUserAgent(std::string_view agent)
{
    if (handles_->easy && !HasLineBreak(agent))
        curl_easy_setopt(handles_->easy.get(), CURLOPT_USERAGENT, agent.empty() ? nullptr : std::string(agent).c_str());
}

void CurlTransfer::SetFollowRedirects(bool follow)
{
    if (handles_->easy)
        curl_easy_setopt(handles_->easy.get(), CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
}

void CurlTransfer::SetProxy(std::string_view server, std::string_view bypass)
{
    CURL* easy = handles_->easy.get();
    if (!easy)
        return;
    // An empty server string gives a direct connection, overriding the environment just as the
    // constructor does.
    curl_easy_setopt(easy, CURLOPT_PROXY, std::string(server).c_str());
    std::string noProxy(bypass);
    // libcurl wants a comma-separated list, so "a.example;b.example" becomes
    // "a.example,b.example".
    std::replace(noProxy.begin(), noProxy.end(), ';', ',');
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.empty() ? nullptr : noProxy.c_str());
}

void CurlTransfer::UseEnvironmentProxy()
{
    if (!handles_->easy)
        return;
    // Null returns libcurl to its default of reading proxy settings from the environment.
    curl_easy_setopt(handles_->easy.get(), CURLOPT_PROXY, nullptr);
    curl_easy_setopt(handles_->easy.get(), CURLOPT_NOPROXY, nullptr);
}

void CurlTransfer::SetProxyCredentials(std::string_view user, std::string_view password)
{
    if (!handles_->easy)
        return;
    curl_easy_setopt(handles_->easy.get(), CURLOPT_PROXYUSERNAME, std::string(user).c_str());
    curl_easy_setopt(handles_->easy.get(), CURLOPT_PROXYPASSWORD, std::string(password).c_str());
}

void CurlTransfer::SetServerCredentials(std::string_view user, std::string_view password)
{
    if (!handles_->easy)
        return;
    curl_easy_setopt(handles_->easy.get(), CURLOPT_USERNAME, std::string(user).c_str());
    curl_easy_setopt(handles_->easy.get(), CURLOPT_PASSWORD, std::string(password).c_str());
}

void CurlTransfer::SetClientCertificate(std::string_view path)
{
    if (handles_->easy)
        curl_easy_setopt(handles_->easy.get(), CURLOPT_SSLCERT, path.empty() ? nullptr : std::string(path).c_str());
}

void CurlTransfer::SetBodyCap(size_t bytes)
{
    // For example, 0 becomes 1 and 2 GiB becomes kHardMaxBodyBytes (1 GiB).
    bodyCap_ = std::clamp<size_t>(bytes, 1, kHardMaxBodyBytes);
}

void CurlTransfer::Start()
{
    // Only an Idle transfer starts, so a second call does nothing.
    if (state_ != TransferState::Idle)
        return;
    state_ = TransferState::Running;
    CURL* easy = handles_->easy.get();
    if (!easy || !handles_->multi) {
        // Early failures finish at once, so the next RunUntil call returns true without doing any
        // work.
        Finish(CURLE_FAILED_INIT);
        return;
    }
    if (refusal_ != FetchOutcome::Ok) {
        // Nothing goes out for an address that cannot be sent.
        Finish(CURLE_URL_MALFORMAT);
        // Finish sets an outcome from the code, and this overwrites it with the actual reason the
        // address was refused.
        result_.outcome = refusal_;
        return;
    }
    const std::string& method = handles_->method;
    const std::string& body = handles_->requestBody;
    // HEAD sends no body; GET without a body uses a plain GET; any other case sends the body, so
    // "PUT" goes out as a POST-style request carrying the PUT verb.
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // The size is set explicitly so that a body holding zero bytes is not measured as a C
        // string; requestBody must stay unchanged until Finish.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (limits_.connectMs > 0) {
        // libcurl's connect limit covers name resolution too, so it is the sum of both.
        const long total = static_cast<long>(limits_.connectMs) + std::max(limits_.resolveMs, 0);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, total);
    } else if (limits_.resolveMs > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.resolveMs));
    }
    // Inactivity is measured only after OnConnected, which resets this time again.
    lastActivity_ = Clock::now();
    if (curl_multi_add_handle(handles_->multi.get(), easy) != CURLM_OK) {
        Finish(CURLE_FAILED_INIT);
        return;
    }
    handles_->attached = true;
}

bool CurlTransfer::RunToEnd(const std::atomic<bool>* cancelled)
{
    return RunUntil(Clock::time_point::max(), cancelled);
}

bool CurlTransfer::RunUntil(Clock::time_point deadline, const std::atomic<bool>* cancelled)
{
    // An Idle transfer returns false, and a Finished one returns true without further work.
    if (state_ != TransferState::Running)
        return state_ == TransferState::Finished;
    CURLM* multi = handles_->multi.get();
    // Stored so that OnBody can pass the same deadline and flag on to the large-page gate while it
    // waits.
    runDeadline_ = deadline;
    runCancelled_ = cancelled;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            return true;
        }
        int left = 0;
        // A completion message is checked before the cancellation flag and the inactivity limits,
        // so a transfer that has just ended keeps its real result.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                Finish(message->data.result);
                return true;
            }
        }
        // libcurl has stopped without sending a completion message; this is reported as a receive
        // error, i.e. BrokenResponse.
        if (running == 0) {
            Finish(CURLE_RECV_ERROR);
            return true;
        }
        const auto now = Clock::now();
        if (cancelled && cancelled->load()) {
            Finish(CURLE_ABORTED_BY_CALLBACK);
            return true;
        }
        if (InactivityExpired(now)) {
            Finish(CURLE_OPERATION_TIMEDOUT);
            return true;
        }
        // Returning false leaves the handle attached, so a later call with a later deadline
        // resumes the same transfer.
        if (now >= deadline)
            return false;
        // The poll wakes as soon as the sockets have data, and at the latest after the budget from
        // WaitBudgetMs.
        curl_multi_poll(multi, nullptr, 0, WaitBudgetMs(now, deadline), nullptr);
    }
}

void CurlTransfer::Cancel()
{
    if (state_ == TransferState::Running)
        Finish(CURLE_ABORTED_BY_CALLBACK);
}

void CurlTransfer::Finish(int code)
{
    // Detaching first means that handles_->attached no longer holds and the destructor does no
    // second removal.
    if (handles_->attached) {
        curl_multi_remove_handle(handles_->multi.get(), handles_->easy.get());
        handles_->attached = false;
    }
    state_ = TransferState::Finished;
    // A cap hit shows up as CURLE_WRITE_ERROR: with a 1000-byte cap, a 1500-byte body aborts the
    // write, yet complete is true and the outcome is TooLarge.
    const bool cutAtCap = code == CURLE_WRITE_ERROR && result_.truncated;
    result_.complete = !headersOverflow_ && (code == CURLE_OK || cutAtCap);
    if (handles_->easy) {
        long status = 0;
        // The response code stays 0 when no response arrived.
        curl_easy_getinfo(handles_->easy.get(), CURLINFO_RESPONSE_CODE, &status);
        result_.status = status;
        const char* url = nullptr;
        if (curl_easy_getinfo(handles_->easy.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
            result_.finalUrl = url;
    }
    // When the gate refuses a place, the outcome is Cancelled if the run's flag is set and
    // TimedOut otherwise, whatever write error libcurl reported.
    if (placeRefused_)
        result_.outcome = runCancelled_ && runCancelled_->load() ? FetchOutcome::Cancelled : FetchOutcome::TimedOut;
    else if (cutAtCap || headersOverflow_)
        result_.outcome = FetchOutcome::TooLarge;
    else
        result_.outcome = OutcomeFromCurlCode(code);
    // Only a whole response is turned into HttpError; a 404 that was cut at the cap stays
    // TooLarge.
    if (result_.outcome == FetchOutcome::Ok && result_.status >= 400)
        result_.outcome = FetchOutcome::HttpError;
    result_.retryAfter = RetryAfterOf(result_.headerLines);
    // The body moves out of body_, so TakeBody and TakeResult find it in result_.
    result_.body = std::move(body_);
    body_.clear();
}

bool CurlTransfer::InactivityExpired(Clock::time_point now) const
{
    // No inactivity limit applies before the connection is ready; resolving and connecting have
    // their own CURLOPT_CONNECTTIMEOUT_MS.
    if (!connected_)
        return false;
    const int limit = uploading_ ? limits_.sendMs : limits_.receiveMs;
    // Example: with receiveMs 5000 and the last activity 5001 ms ago, the transfer times out.
    return limit > 0 && now - lastActivity_ > std::chrono::milliseconds(limit);
}

int CurlTransfer::WaitBudgetMs(Clock::time_point now, Clock::time_point deadline) const
{
    auto budget = std::chrono::milliseconds(kTransferPollMs);
    // Example: with 20.4 ms left, the wait is 20 + 1 = 21 ms, so the poll ends just after the
    // deadline rather than just before it.
    if (deadline - now < budget)
        budget = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    return static_cast<int>(std::max<long long>(budget.count(), 1));
}

size_t CurlTransfer::Callbacks::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const size_t length = size * count;
    std::string_view line(data, length);
    transfer->lastActivity_ = Clock::now();
    transfer->headerBytes_ += length;
    // The count covers the whole current block; going over it returns 0, which makes libcurl
    // abort, and Finish then reports TooLarge and an incomplete result.
    if (transfer->headerBytes_ > kMaxHeaderBlockBytes) {
        transfer->headersOverflow_ = true;
        return 0;
    }
    // CR LF is stripped; the blank line that ends a block is not stored.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    TransferResult& result = transfer->result_;
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or an interim 1xx) replaces the previous one.
        result.statusLine = std::string(line);
        result.headerLines.clear();
        transfer->body_.clear();
        result.truncated = false;
        // The header count restarts with this status line, so each response in a redirect chain
        // gets its own full header budget.
        transfer->headerBytes_ = length;
    } else if (!line.empty()) {
        result.headerLines.emplace_back(line);
    }
    return length;
}

size_t CurlTransfer::Callbacks::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const size_t length = size * count;
    transfer->lastActivity_ = Clock::now();
    if (transfer->largePage_) {
        // The amount asked for is the body size after this chunk, but no more than the cap.
        const size_t wanted = std::min(transfer->body_.size() + length, transfer->bodyCap_);
        if (!transfer->largePage_->Allow(wanted, transfer->runCancelled_, transfer->runDeadline_)) {
            transfer->placeRefused_ = true;
            // Returning a count other than `length` makes libcurl abort the transfer with a write
            // error.
            return 0;
        }
        // The wait for a place is not the server's silence.
        transfer->lastActivity_ = Clock::now();
    }
    // In practice this holds only while the body buffer is still empty or small, so the
    // reservation happens at most rarely.
    if (transfer->body_.capacity() < length) {
        // A body of announced length is received into a buffer of that size
        // (never above the cap), not grown and copied step by step.
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->handles_->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Example: Content-Length 300000 under a 64 MiB cap reserves 300000 bytes; an unknown
        // length reports -1 and nothing is reserved.
        if (announced > 0)
            transfer->body_.reserve(std::min(static_cast<size_t>(announced), transfer->bodyCap_));
    }
    // When AppendCapped reports the cap reached, truncated is set and 0 aborts the rest of the
    // transfer.
    if (!AppendCapped(transfer->body_, std::string_view(data, length), transfer->bodyCap_)) {
        transfer->result_.truncated = true;
        return 0;
    }
    return length;
}

int CurlTransfer::Callbacks::OnProgress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    // libcurl calls this even while nothing moves, so only a change in either byte counter counts
    // as activity.
    if (dlNow != transfer->lastDown_ || ulNow != transfer->lastUp_) {
        transfer->lastDown_ = dlNow;
        transfer->lastUp_ = ulNow;
        transfer->lastActivity_ = Clock::now();
    }
    // The send limit applies until every announced byte of the request body is out; after that the
    // receive limit applies.
    transfer->uploading_ = transfer->connected_ && ulTotal > 0 && ulNow < ulTotal;
    return 0;
}

int CurlTransfer::Callbacks::OnConnected(void* self, char*, char*, int, int)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    transfer->connected_ = true;
    // A request with a body starts out under the send limit; the counters are zeroed so that the
    // first bytes that move count as activity.
    transfer->uploading_ = !transfer->handles_->requestBody.empty();
    transfer->lastActivity_ = Clock::now();
    transfer->lastDown_ = 0;
    transfer->lastUp_ = 0;
    // This return value lets the request go ahead.
    return CURL_PREREQFUNC_OK;
}

} // namespace harvina
