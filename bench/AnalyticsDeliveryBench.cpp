// What analytics delivery costs a frame: an empty World's frame without delivery, with delivery idle
// (nothing unsent), and with a batch in flight to a collector that takes the request and never answers
// (a loopback socket that listens and never accepts), while 1,000 more reports wait.
#include "engine/core/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/Analytics.h"
#include "src/analytics/AnalyticsDelivery.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace arcade;

namespace {

// A port whose connections the kernel completes and nobody reads: a request to it stays in flight.
class SilentPort {
public:
    SilentPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(socket_, 16);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/reports";
    }
    ~SilentPort() { ::close(socket_); }
    const std::string& Url() const { return url_; }

private:
    int socket_ = -1;
    std::string url_;
};

enum class Mode { None, Idle, InFlight };

void BM_Frame(benchmark::State& state) {
    const auto mode = Mode(state.range(0));
    SilentPort collector;
    engine::TestWorld world;
    if (mode != Mode::None) {
        AnalyticsSettings settings;
        settings.Endpoint = collector.Url();
        settings.RequestTimeoutSeconds = 3600.f;
        settings.QuitWaitSeconds = 0.f;
        world.Service<AnalyticsDelivery>().Start(settings, engine::HttpClient::Create());
    }
    if (mode == Mode::InFlight)
        for (int i = 0; i < 1000; ++i)
            Analytics::ReportGameStarted(std::to_string(i));
    world.Step(3);
    if (mode == Mode::InFlight && !world.Service<AnalyticsDelivery>().InFlight())
        state.SkipWithError("no batch in flight");
    for (auto _ : state)
        world.Frame();
    if (mode == Mode::InFlight && !world.Service<AnalyticsDelivery>().InFlight())
        state.SkipWithError("the batch did not stay in flight");
}
BENCHMARK(BM_Frame)
    ->ArgName("delivery")
    ->Arg(int(Mode::None))
    ->Arg(int(Mode::Idle))
    ->Arg(int(Mode::InFlight));

} // namespace
