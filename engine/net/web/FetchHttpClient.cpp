#include "engine/net/HttpClient.h"

#include <emscripten.h>

namespace engine {
namespace {

// The one handler the page's pagehide reaches (the client alive that set it last).
std::function<void()>& LeavingHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace
} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void engine_net_page_leaving() {
    if (engine::LeavingHandler())
        engine::LeavingHandler()();
}

namespace engine {
namespace {

// fetch with keepalive, so a batch in flight when the page goes still arrives. The promise's outcome
// (the status, and Retry-After as seconds, which a server on another origin must expose) is kept on the
// page (Module.volleyHttp) until the next frame asks for it; only pagehide calls into the game, between
// frames, on the same thread.
class FetchHttpClient final : public HttpClient {
public:
    FetchHttpClient() {
        // clang-format off
        EM_ASM({
            Module['volleyHttp'] = Module['volleyHttp'] || ({busy : false, done : false});
            if (!Module['volleyHttpLeaving'] && typeof window != 'undefined') {
                Module['volleyHttpLeaving'] = true;
                window.addEventListener('pagehide', function() { _engine_net_page_leaving(); });
            }
        });
        // clang-format on
    }
    ~FetchHttpClient() override { LeavingHandler() = nullptr; }

    void OnLeaving(std::function<void()> handler) override { LeavingHandler() = std::move(handler); }

    bool Send(HttpRequest request) override {
        if (InFlight())
            return false;
        // clang-format off (it would split JavaScript's operators)
        const int started = EM_ASM_INT(
            {
                var http = Module['volleyHttp'];
                http.busy = true;
                http.done = false;
                http.status = 0;
                http.retryAfter = -1;
                try {
                    var body = HEAPU8.slice($2, $2 + $3);
                    fetch(UTF8ToString($0), {
                        method : 'POST',
                        headers : {'Content-Type' : UTF8ToString($1)},
                        body : body,
                        keepalive : true,
                        mode : 'cors',
                        credentials : 'omit'
                    })
                        .then(function(response) {
                            http.status = response.status;
                            var retry = response.headers.get('Retry-After');
                            if (retry != null && retry.trim().length > 0 && !isNaN(Number(retry.trim())))
                                http.retryAfter = Number(retry.trim());
                            else if (retry != null && !isNaN(Date.parse(retry)))
                                http.retryAfter = Math.max(0, (Date.parse(retry) - Date.now()) / 1000);
                        })
                        .catch(function() { http.status = 0; })
                        .then(function() {
                            http.busy = false;
                            http.done = true;
                        });
                    return 1;
                } catch (error) {
                    http.busy = false;
                    http.done = true;
                    return 1;
                }
            },
            request.url.c_str(), request.contentType.c_str(), request.body.data(), int(request.body.size()));
        // clang-format on
        return started != 0;
    }

    bool InFlight() const override {
        return EM_ASM_INT({ return Module['volleyHttp'].busy ? 1 : 0; }) != 0;
    }

    std::optional<HttpResult> TakeResult() override {
        if (EM_ASM_INT({ return Module['volleyHttp'].done ? 1 : 0; }) == 0)
            return std::nullopt;
        HttpResult result;
        result.status = EM_ASM_INT({
            var http = Module['volleyHttp'];
            http.done = false;
            return http.status;
        });
        const double retryAfter = EM_ASM_DOUBLE({ return Module['volleyHttp'].retryAfter; });
        if (retryAfter >= 0)
            result.retryAfterSeconds = retryAfter;
        if (result.status == 0)
            result.error = "the browser could not reach the address";
        return result;
    }

    // A promise settles only between frames, so there is nothing to wait for inside one.
    bool WaitForResult(std::chrono::milliseconds) override {
        return EM_ASM_INT({ return Module['volleyHttp'].done ? 1 : 0; }) != 0;
    }

    bool SendWhileLeaving(const HttpRequest& request) override {
        // A beacon carries only a CORS-safelisted type across origins: the lines go as text/plain.
        // clang-format off
        return EM_ASM_INT(
                   {
                       try {
                           var blob = new Blob([HEAPU8.slice($1, $1 + $2)], {
                               type:
                                   'text/plain'
                           });
                           return navigator.sendBeacon(UTF8ToString($0), blob) ? 1 : 0;
                       } catch (error) {
                           return 0;
                       }
                   },
                   request.url.c_str(), request.body.data(), int(request.body.size())) != 0;
        // clang-format on
    }
};

} // namespace

std::unique_ptr<HttpClient> HttpClient::Create() {
    return std::make_unique<FetchHttpClient>();
}

} // namespace engine
