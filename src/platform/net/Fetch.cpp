#include "platform/net/Fetch.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/base/Ascii.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlString {
    char* text = nullptr;
    ~CurlString() { curl_free(text); }
};

// Collects the body and refuses the byte after the limit, which makes curl
// stop the transfer there: nothing past maxBytes is ever received.
struct BodySink {
    std::string* body = nullptr;
    std::size_t limit = 0;
    bool truncated = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t offered = size * count;
    const std::size_t room = sink->limit - sink->body->size();
    const std::size_t take = std::min(offered, room);
    sink->body->append(data, take);
    if (take < offered) sink->truncated = true;
    return take;
}

FetchResult Failure(FetchResult result, FetchError error, std::string message)
{
    result.error = error;
    result.message = std::move(message);
    result.body.clear();
    result.truncated = false;
    return result;
}

// Asked by curl between the steps of a transfer: a cancelled fetch stops there.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const FetchCancel*>(user);
    return cancel && cancel->Cancelled() ? 1 : 0;
}

// Runs one transfer to its end. curl_easy_perform would do the same, but
// sleeps up to a second at a time where nothing can wake it; here Cancel
// wakes the wait at once.
CURLcode Perform(CURL* easy, CURLM* multi, const FetchCancel* cancel)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (bool done = false; !done;) {
        if (cancel && cancel->Cancelled()) break;
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (running == 0) {
            // Finished without saying how: never seen, but no reason to wait.
            result = CURLE_FAILED_INIT;
            break;
        }
        // curl shortens the wait to its own next time-out.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

// Scheme in lower case and, for file URLs, the decoded local path. False when
// curl cannot make sense of the URL at all.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& path)
{
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return false;
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    CurlString part;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &part.text, 0) != CURLUE_OK || !part.text) return false;
    scheme = base::AsciiLowered(part.text);
    if (scheme == "file") {
        CurlString decoded;
        if (curl_url_get(handle.get(), CURLUPART_PATH, &decoded.text, CURLU_URLDECODE) != CURLUE_OK || !decoded.text)
            return false;
        path = decoded.text;
    }
    return true;
}

bool WorthAnotherAttempt(CURLcode code, CURL* easy)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
        return true;
    case CURLE_OPERATION_TIMEDOUT: {
        // Only a connect that timed out is tried again; a server that took
        // the connection and then went quiet has used up the budget anyway.
        curl_off_t connected = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
        return connected == 0;
    }
    default:
        return false;
    }
}

} // namespace

// Lets a FetchCancel reach the transfers of the fetch that runs with it.
class FetchCancelScope {
public:
    FetchCancelScope(FetchCancel* cancel, CURLM* multi) : m_cancel(cancel)
    {
        if (!m_cancel) return;
        std::lock_guard lock(m_cancel->m_mutex);
        m_cancel->m_transfers = multi;
    }
    ~FetchCancelScope()
    {
        if (!m_cancel) return;
        std::lock_guard lock(m_cancel->m_mutex);
        m_cancel->m_transfers = nullptr;
    }
    FetchCancelScope(const FetchCancelScope&) = delete;
    FetchCancelScope& operator=(const FetchCancelScope&) = delete;

private:
    FetchCancel* m_cancel;
};

void FetchCancel::Cancel()
{
    m_cancelled = true;
    std::lock_guard lock(m_mutex);
    // The transfers cannot be cleaned up while we hold the lock, so the
    // wake-up never reaches a freed handle.
    if (m_transfers) curl_multi_wakeup(static_cast<CURLM*>(m_transfers));
}

const char* FetchErrorName(FetchError error)
{
    switch (error) {
    case FetchError::None: return "none";
    case FetchError::BadUrl: return "bad url";
    case FetchError::NotAFile: return "not a file";
    case FetchError::Connect: return "connect";
    case FetchError::Timeout: return "timeout";
    case FetchError::HttpStatus: return "http status";
    case FetchError::TooManyRedirects: return "too many redirects";
    case FetchError::Cancelled: return "cancelled";
    case FetchError::Transfer: return "transfer";
    }
    return "unknown";
}

FetchResult Fetch(const std::string& url, const FetchOptions& options, FetchCancel* cancel)
{
    InitialiseOnce();
    FetchResult result;
    if (cancel && cancel->Cancelled()) return Failure(std::move(result), FetchError::Cancelled, "cancelled");

    std::string scheme;
    std::string path;
    if (!SplitUrl(url, scheme, path)) return Failure(std::move(result), FetchError::BadUrl, "not a URL: " + url);
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return Failure(std::move(result), FetchError::BadUrl, "unsupported scheme: " + scheme);
    if (scheme == "file") {
        // Reading a pipe or a device could block for ever or never end, and
        // no time-out reaches into curl's file reader: regular files only.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return Failure(std::move(result), FetchError::Transfer, "no such file: " + path);
        if (!S_ISREG(st.st_mode)) return Failure(std::move(result), FetchError::NotAFile, "not a regular file: " + path);
    }

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return Failure(std::move(result), FetchError::Transfer, "cannot create a transfer");
    const FetchCancelScope reachable(cancel, multi.get());

    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0L, options.totalTimeoutMs));
    const int attempts = std::max(1, options.connectAttempts);
    char errorText[CURL_ERROR_SIZE] = {};

    for (;;) {
        const long remaining =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (remaining <= 0) return Failure(std::move(result), FetchError::Timeout, "time-out before a reply");

        result.body.clear();
        BodySink sink{&result.body, options.maxBytes, false};
        errorText[0] = '\0';

        CURL* h = easy.get();
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
        // Both time-outs come from the one budget, so no attempt can outlive it.
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, std::min(options.connectTimeoutMs, remaining)));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, remaining);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

        const CURLcode code = Perform(h, multi.get(), cancel);
        ++result.attempts;
        if (cancel && cancel->Cancelled()) return Failure(std::move(result), FetchError::Cancelled, "cancelled");

        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);

        const bool cutByUs = code == CURLE_WRITE_ERROR && sink.truncated;
        if (code == CURLE_OK || cutByUs) {
            if (scheme != "file" || status != 0) {
                // A redirect whose target we refused to follow ends here too.
                if (status < 200 || status > 299)
                    return Failure(std::move(result), FetchError::HttpStatus, "HTTP status " + std::to_string(status));
            }
            result.truncated = sink.truncated;
            return result;
        }

        const std::string why = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
        if (WorthAnotherAttempt(code, h) && result.attempts < attempts) continue;

        switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return Failure(std::move(result), FetchError::Timeout, why);
        case CURLE_TOO_MANY_REDIRECTS: return Failure(std::move(result), FetchError::TooManyRedirects, why);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_GOT_NOTHING: return Failure(std::move(result), FetchError::Connect, why);
        default: return Failure(std::move(result), FetchError::Transfer, why);
        }
    }
}

} // namespace net
