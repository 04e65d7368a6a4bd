/*
 * Plays the far end of an HTTP exchange for a test. The constructor opens the port and starts a
 * thread that accepts a connection, reads one request, stores it, waits, answers and closes, until
 * the destructor stops it. The stored text is shared with the test's thread under a mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace volleytest {

// A one-connection-at-a-time HTTP server on a loopback port, answering each request with `answer` after
// `delay`, and keeping what it read.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string answer, std::chrono::milliseconds delay = {})
        : answer_(std::move(answer)), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port is left at 0, so the system picks a free one and getsockname reads it back.
        // Listening starts before the constructor returns, so a client that connects at once is
        // queued.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // The flag ends the loop after a reply in progress; shutdown wakes a thread blocked in
        // accept. The join has to finish before the members the thread uses go away.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/reports"; }
    std::string Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Serve() {
        while (!stop_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            // Headers, then as much body as Content-Length says.
            for (;;) {
                const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
                const size_t end = request.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                const size_t length = request.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". With the blank line found at 60 and a
                // length of 5, the request is complete at 60 + 4 + 5 = 69 bytes.
                const size_t body = length == std::string::npos ? 0 : std::stoul(request.substr(length + 16));
                if (request.size() >= end + 4 + body)
                    break;
            }
            {
                // Stored before the answer goes out, so a client that has its answer finds its
                // request in Received().
                std::lock_guard lock(mutex_);
                received_ += request;
            }
            std::this_thread::sleep_for(delay_);
            ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    // Sent as it stands, so it has to include the status line and headers.
    std::string answer_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

} // namespace volleytest
