/*
 * Checks an HTTP client together with the address check, Retry-After parser and gzip functions
 * around it. Requests go to a loopback server with a prepared answer, so no outside network is
 * needed. The client is used in a fixed order: Send starts a request, WaitForResult blocks until
 * it ends or the wait runs out, and TakeResult hands the result over once.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/Gzip.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

using namespace engine;
using volleytest::LoopbackServer;

namespace {

TEST(HttpAddressTest, PlainHttpOnlyToThisMachineAndNothingButHttpOrHttps) {
    const struct {
        const char* url;
        const char* refusal; // a fragment of the reason; empty: accepted
    } cases[] = {
        {"https://collector.example.com/v1/reports", ""},
        {"HTTPS://collector.example.com:8443", ""},
        {"http://127.0.0.1:8080/reports", ""},
        {"http://127.4.5.6/", ""},
        {"http://localhost:9/x?y=1", ""},
        {"http://[::1]:9/", ""},
        {"http://collector.example.com/reports", "only to this machine"},
        {"http://127.0.0.1.example.com/", "only to this machine"},
        {"http://127.0.0.300/", "only to this machine"},
        {"http://10.0.0.1/", "only to this machine"},
        {"ftp://127.0.0.1/", "http:// or https://"},
        {"file:///etc/passwd", "http:// or https://"},
        {"collector.example.com", "http:// or https://"},
        {"https:///path", "no host"},
        {"https://user:pw@collector.example.com/", "user name or password"},
        {"https://collector.example.com/a b", "space"},
        {"https://collector.example.com/\r\nX: y", "control character"},
    };
    for (const auto& c : cases) {
        // The result is the reason for refusal, and an empty one means accepted. Refusals are
        // matched by a fragment, which leaves the rest of the wording free to change.
        const std::string why = CheckHttpAddress(c.url);
        if (std::string(c.refusal).empty())
            EXPECT_EQ(why, "") << c.url;
        else
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.url << ": " << why;
    }
}

TEST(HttpAddressTest, RetryAfterIsSecondsOrAnHttpDate) {
    const double now = 784111777; // Sun, 06 Nov 1994 08:49:37 GMT
    EXPECT_EQ(ParseRetryAfter("120", now), 120.0);
    EXPECT_EQ(ParseRetryAfter(" 0 \r\n", now), 0.0);
    // From 08:49:37 to 08:50:07 is 30 seconds.
    EXPECT_EQ(ParseRetryAfter("Sun, 06 Nov 1994 08:50:07 GMT", now), 30.0);
    EXPECT_EQ(ParseRetryAfter("Sun, 06 Nov 1994 08:00:00 GMT", now), 0.0) << "a date past is now";
    // An unreadable value gives no number, which keeps it apart from 0, a valid wait of no time.
    EXPECT_EQ(ParseRetryAfter("-5", now), std::nullopt);
    EXPECT_EQ(ParseRetryAfter("soon", now), std::nullopt);
    EXPECT_EQ(ParseRetryAfter("", now), std::nullopt);
}

TEST(GzipTest, RoundTripsAndRefusesWhatIsNotGzip) {
    std::string lines;
    // The lines differ only in their number, so they must pack to less than a quarter of their
    // size.
    for (int i = 0; i < 200; ++i)
        lines +=
            "{\"install\":\"0123456789abcdef0123456789abcdef\",\"sequence\":" + std::to_string(i) + "}\n";
    const std::string packed = GzipCompress(lines);
    EXPECT_LT(packed.size(), lines.size() / 4);
    // These two bytes open every gzip stream.
    EXPECT_EQ(uint8_t(packed[0]), 0x1f);
    EXPECT_EQ(uint8_t(packed[1]), 0x8b);
    EXPECT_EQ(GzipDecompress(packed), lines);
    EXPECT_EQ(GzipDecompress(GzipCompress("")), "");
    EXPECT_THROW(GzipDecompress(lines), std::runtime_error);
    // Half a stream has a proper header but ends early, and must throw instead of returning the
    // part it could unpack.
    EXPECT_THROW(GzipDecompress(packed.substr(0, packed.size() / 2)), std::runtime_error);
}

// With the default threshold no body is large enough to be compressed. The five-second timeout is
// shorter than the ten seconds the tests wait, so a stuck request ends with a result before the
// wait gives up.
HttpRequest Post(const std::string& url, std::string body, size_t gzipAbove = SIZE_MAX) {
    HttpRequest request;
    request.url = url;
    request.contentType = "application/x-ndjson";
    request.body = std::move(body);
    request.gzipAbove = gzipAbove;
    request.timeout = std::chrono::milliseconds(5000);
    return request;
}

TEST(CurlHttpClientTest, PostsOnItsOwnThreadAndHandsBackStatusAndRetryAfter) {
    LoopbackServer server("HTTP/1.1 429 Too Many Requests\r\nRetry-After: 7\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
    auto client = HttpClient::Create();
    EXPECT_FALSE(client->TakeResult()) << "nothing sent, nothing to take";
    const std::string body(5000, 'x');
    // The body of 5000 bytes is over the threshold of 1000, so it has to travel compressed.
    ASSERT_TRUE(client->Send(Post(server.Url(), body, 1000)));
    EXPECT_FALSE(client->Send(Post(server.Url(), "second"))) << "one request at a time";
    ASSERT_TRUE(client->WaitForResult(std::chrono::seconds(10)));
    // The request counts as finished once its result is there, even before that result is taken.
    EXPECT_FALSE(client->InFlight());
    const std::optional<HttpResult> result = client->TakeResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 429);
    EXPECT_EQ(result->retryAfterSeconds, 7.0);
    EXPECT_TRUE(result->compressed);
    EXPECT_FALSE(client->TakeResult()) << "a result is taken once";
    const std::string received = server.Received();
    EXPECT_NE(received.find("Content-Type: application/x-ndjson"), std::string::npos);
    EXPECT_NE(received.find("Content-Encoding: gzip"), std::string::npos);
    // The body begins after the blank line that ends the headers, four bytes past where it is
    // found. What follows is the gzip data itself.
    EXPECT_EQ(GzipDecompress(received.substr(received.find("\r\n\r\n") + 4)), body);
}

TEST(CurlHttpClientTest, NoAnswerIsStatusZeroWithTheReasonAndAClientGoesAwayMidRequest) {
    // The server lives only inside the block. Once it is gone its port number is left over, and a
    // connection to it should find nobody listening.
    int port = 0;
    {
        LoopbackServer gone("");
        port = std::stoi(gone.Url().substr(17));
    }
    auto client = HttpClient::Create();
    // Send returns true because the request was accepted for sending. That it reached nobody is
    // told later, in the result.
    ASSERT_TRUE(client->Send(Post("http://127.0.0.1:" + std::to_string(port) + "/", "x")));
    ASSERT_TRUE(client->WaitForResult(std::chrono::seconds(10)));
    const std::optional<HttpResult> refused = client->TakeResult();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());

    // A server that answers late: a short wait gives up, and destroying the client ends the transfer.
    LoopbackServer slow("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", std::chrono::milliseconds(3000));
    ASSERT_TRUE(client->Send(Post(slow.Url(), "y")));
    // A wait of 50 ms against an answer due after 3000 ms must time out, and that leaves the
    // request running.
    EXPECT_FALSE(client->WaitForResult(std::chrono::milliseconds(50)));
    EXPECT_TRUE(client->InFlight());
    const auto before = std::chrono::steady_clock::now();
    client.reset();
    // The limit is below both the server's delay and the request's own timeout of 5000 ms, so it
    // can be met only if destruction cuts the transfer short.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
}

} // namespace
