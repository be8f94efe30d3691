#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace net {

// Limits of one fetch. Every one of them is a promise to the caller, who is
// usually the UI thread waiting for the answer: a silent, slow or endless
// server costs at most totalTimeoutMs and maxBytes, never more.
struct FetchOptions {
    long connectTimeoutMs = 5000;
    // How many times to try reaching the host before giving up. Only failures
    // to get a connection (refused, unreachable, no answer to the connect,
    // dropped before a single byte came back) are tried again.
    int connectAttempts = 3;
    // Budget for the whole fetch, every attempt and redirect included.
    long totalTimeoutMs = 15000;
    // The body is read up to this many bytes; the rest is never transferred.
    std::size_t maxBytes = 1 << 20;
    int maxRedirects = 5;
    std::string userAgent = "Vantoro/0.1";
};

enum class FetchError {
    None,
    BadUrl,       // not a URL, or a scheme other than http, https and file
    NotAFile,     // a file:// URL naming a folder, device or pipe
    Connect,      // host not found, refused or unreachable on every attempt
    Timeout,      // the total budget ran out
    HttpStatus,   // the server answered with a status other than 2xx
    TooManyRedirects,
    Cancelled,    // FetchCancel::Cancel was called
    Transfer,     // anything else: broken reply, missing file, connection lost
};

struct FetchResult {
    FetchError error = FetchError::None;
    std::string message;  // for people: what went wrong, empty on success
    int status = 0;       // HTTP status of the last reply; 0 for file:// and failures before a reply
    int attempts = 0;     // connection attempts made
    bool truncated = false; // the body was longer than maxBytes and was cut there
    std::string body;     // empty whenever error != None

    bool Ok() const { return error == FetchError::None; }
};

// Lets another thread end a fetch that is under way. Nothing waits for the
// time-outs: a fetch waiting on a silent server is woken and gives up at
// once with FetchError::Cancelled, and one not yet started never connects.
// One per fetch; it must outlive the Fetch call it is given to.
class FetchCancel {
public:
    FetchCancel() = default;
    FetchCancel(const FetchCancel&) = delete;
    FetchCancel& operator=(const FetchCancel&) = delete;

    // Safe from any thread, any number of times.
    void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }

private:
    friend class FetchCancelScope;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    void* m_transfers = nullptr; // the transfers to wake, while a fetch runs
};

// Fetches an http://, https:// or file:// URL synchronously on the calling
// thread. Redirects are followed to http and https only, so a web server can
// never point the program at a local file. With `cancel`, another thread can
// end it early.
FetchResult Fetch(const std::string& url, const FetchOptions& options = {}, FetchCancel* cancel = nullptr);

// Short name of an error kind, for messages and test output.
const char* FetchErrorName(FetchError error);

} // namespace net
