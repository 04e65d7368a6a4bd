/*
 * Sends one HTTP POST at a time through libcurl and keeps the outcome until the caller polls for
 * it. Send stores the request and sets busy_; Run takes it, performs the transfer with the mutex
 * released, then stores the result and clears busy_. One condition variable serves both
 * directions, so each wait tests its own predicate after waking. Failures come back as a result
 * with status 0 and an error text, or with the error alone when no transfer took place.
 */
#include "engine/net/Gzip.h"
#include "engine/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <thread>

namespace engine {
namespace {

std::once_flag curlStarted;

// libcurl on a thread of its own. The thread sees only the request it was handed and the result it
// hands back, both under the mutex; it never reaches the World or anything else of the game's.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient() {
        // Not thread-safe in libcurl: done once, on the thread that makes the first client.
        std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // Started in the body, when the members Run uses are already initialised.
        worker_ = std::thread([this] { Run(); });
    }

    ~CurlHttpClient() override {
        {
            // Setting stop_ under the mutex keeps the worker from testing its predicate and
            // falling asleep between the store and the notify, which would leave join waiting for
            // good.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        abort_ = true; // ends a transfer in flight at its next progress callback
        wake_.notify_all();
        worker_.join();
    }

    bool Send(HttpRequest request) override {
        {
            std::lock_guard lock(mutex_);
            // There is no queue: a second request is refused until the first has finished, and the
            // first is left untouched.
            if (busy_)
                return false;
            busy_ = true;
            pending_ = std::move(request);
            // Drops a result nobody took, so what TakeResult returns belongs to the latest
            // accepted request.
            result_.reset();
        }
        wake_.notify_all();
        return true;
    }

    bool InFlight() const override {
        std::lock_guard lock(mutex_);
        return busy_;
    }

    std::optional<HttpResult> TakeResult() override {
        std::lock_guard lock(mutex_);
        std::optional<HttpResult> result = std::move(result_);
        // Moving from an optional leaves it engaged, so without the reset a second call would
        // return an emptied result instead of nullopt.
        result_.reset();
        return result;
    }

    bool WaitForResult(std::chrono::milliseconds limit) override {
        std::unique_lock lock(mutex_);
        // Returns at once when nothing is in flight. After a timeout the answer is false, because
        // Send cleared result_ and the worker has not filled it yet.
        wake_.wait_for(lock, limit, [this] { return !busy_; });
        return result_.has_value();
    }

private:
    void Run() {
        // One handle serves the whole life of the thread, which lets libcurl reuse open
        // connections between requests.
        CURL* curl = curl_easy_init();
        for (;;) {
            HttpRequest request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
                // Stop is tested before the request is taken, so one that was accepted but not
                // begun is dropped.
                if (stop_)
                    break;
                request = std::move(*pending_);
                pending_.reset();
            }
            HttpResult result;
            try {
                if (curl != nullptr)
                    result = Perform(curl, request);
                else
                    result.error = "libcurl did not start";
            } catch (const std::exception& e) {
                // An exception, such as one from GzipCompress, becomes an ordinary failed result.
                // Escaping the thread function would end the process.
                result = HttpResult();
                result.error = e.what();
            }
            {
                std::lock_guard lock(mutex_);
                // Both change under one lock, so a caller that sees InFlight turn false also finds
                // the result in place.
                result_ = std::move(result);
                busy_ = false;
            }
            wake_.notify_all();
        }
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }

    // libcurl treats a count other than the one offered as a write error, so the whole block is
    // claimed although nothing is kept.
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    static size_t OnHeader(char* data, size_t size, size_t count, void* out) {
        // The data carries no closing zero, so the length must be given. For "Retry-After:
        // 120\r\n" the first 12 characters, lowercased, match kName, and " 120\r\n" goes to
        // ParseRetryAfter, which yields 120.
        const std::string line(data, size * count);
        static constexpr std::string_view kName = "retry-after:";
        if (line.size() > kName.size()) {
            std::string name = line.substr(0, kName.size());
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (name == kName)
                static_cast<HttpResult*>(out)->retryAfterSeconds =
                    ParseRetryAfter(line.substr(kName.size()), double(std::time(nullptr)));
        }
        return size * count;
    }

    // A nonzero return makes curl_easy_perform give up with an error. This runs on the worker
    // during a transfer, without the mutex, which is why abort_ is atomic.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlHttpClient*>(self)->abort_ ? 1 : 0;
    }

    HttpResult Perform(CURL* curl, const HttpRequest& request) {
        HttpResult result;
        std::string body = request.body;
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        if (body.size() > request.gzipAbove) {
            body = GzipCompress(body);
            result.compressed = true;
            headers = curl_slist_append(headers, "Content-Encoding: gzip");
        }
        // No "Expect: 100-continue" round trip before a larger body.
        headers = curl_slist_append(headers, "Expect:");

        // Clears the previous request's options but keeps the handle's live connections.
        curl_easy_reset(curl);
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy the body here, so the local string must outlive the transfer. The
        // explicit size lets compressed data contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
        // Connecting may use at most 5 seconds of the total: a timeout of 30000 gives 5000 here,
        // one of 2000 gives 2000.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         long(std::min<int64_t>(request.timeout.count(), 5000)));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHttpClient::Discard);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlHttpClient::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result);
        // Progress callbacks are off by default; without this OnProgress would not run and the
        // destructor could not cut a transfer short.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlHttpClient::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

        const CURLcode rc = curl_easy_perform(curl);
        // CURLE_OK means only that a response arrived: a 503 lands in status with no error text.
        if (rc == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            result.status = int(status);
        } else {
            result.status = 0;
            result.error = error[0] != '\0' ? error : curl_easy_strerror(rc);
        }
        curl_slist_free_all(headers);
        return result;
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<HttpRequest> pending_;
    std::optional<HttpResult> result_;
    bool busy_ = false;
    bool stop_ = false;
    std::atomic<bool> abort_{false};
    std::thread worker_;
};

} // namespace

std::unique_ptr<HttpClient> HttpClient::Create() {
    return std::make_unique<CurlHttpClient>();
}

} // namespace engine
