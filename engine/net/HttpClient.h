#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// One POST as the game hands it over: every byte is made before the call, so the client never reads
// anything of the caller's afterwards.
struct HttpRequest {
    std::string url;
    std::string contentType;
    std::string body;
    // A body longer than this travels gzip'd (Content-Encoding: gzip) where the client can compress.
    size_t gzipAbove = std::numeric_limits<size_t>::max();
    std::chrono::milliseconds timeout{15000};
};

struct HttpResult {
    // The response's status; 0 when none came (the address cannot be reached, a timeout, TLS refused).
    int status = 0;
    // Why no response came, for the log.
    std::string error;
    // The response's Retry-After (delta-seconds or an HTTP date), in seconds from now.
    std::optional<double> retryAfterSeconds;
    // Whether the body went gzip'd.
    bool compressed = false;

    bool Succeeded() const { return status >= 200 && status < 300; }
};

// Sends one request at a time away from the caller's thread and hands the result back when the caller
// asks for it, so a frame never waits on the network. Natively a worker thread runs libcurl (TLS peer
// and host verification on, no redirects followed, http and https only); in the browser it is fetch
// with keepalive, so a request outlives the page.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts `request`; false (and nothing sent) while another is still in flight.
    virtual bool Send(HttpRequest request) = 0;
    // True from Send until the result is ready to take.
    virtual bool InFlight() const = 0;
    // The finished request's result, once; nothing while it runs or when nothing was sent.
    virtual std::optional<HttpResult> TakeResult() = 0;
    // Waits at most `limit` for the request in flight; true when its result is ready.
    virtual bool WaitForResult(std::chrono::milliseconds limit) = 0;
    // For a page that is going away: the browser delivers `request` after the page is gone, with no result
    // (navigator.sendBeacon). False where there is no such thing (natively) or the browser refused it.
    virtual bool SendWhileLeaving(const HttpRequest& request) { return false; }
    // Called when the page is going away (the browser's pagehide), on the frame loop's thread, while the
    // client lives; the place to SendWhileLeaving. Never called natively, where a quit is a quit.
    virtual void OnLeaving(std::function<void()> handler) {}

    // libcurl natively, fetch in the browser.
    static std::unique_ptr<HttpClient> Create();
};

// Why `url` may not receive the game's data, or empty when it may: only http:// and https:// addresses
// with a host, plain http only to this machine (localhost, 127.0.0.0/8, [::1]), and no user name or
// password in the address, since the address is logged.
std::string CheckHttpAddress(const std::string& url);

// The seconds a Retry-After header asks for: delta-seconds, or an HTTP date taken against `now` (seconds
// since the epoch). Nothing for a value that is neither.
std::optional<double> ParseRetryAfter(const std::string& value, double now);

} // namespace engine
