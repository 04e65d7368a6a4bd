#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Skips a window test on a machine without what it needs, but fails it in CI, where scripts/deps has
// installed everything: a window test that never runs there would pass without testing anything.
#define VOLLEY_SKIP_WINDOW_TEST(message)                                                                   \
    do {                                                                                                   \
        if (std::getenv("CI"))                                                                             \
            FAIL() << message;                                                                             \
        GTEST_SKIP() << message;                                                                           \
    } while (0)

namespace volleytest {

// An X server of the test's own. Xvfb picks a free display itself and writes its number to a pipe
// once it accepts connections, so there is nothing to wait for by time. While it lives, DISPLAY names
// it; the previous DISPLAY comes back afterwards.
class XvfbServer {
public:
    static std::optional<std::string> FindXvfb() {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
            const std::string path = std::string(dir) + "/Xvfb";
            if (::access(path.c_str(), X_OK) == 0)
                return path;
        }
        return std::nullopt;
    }

    explicit XvfbServer(const std::string& binary, const char* screen = "640x480x24") {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return;
        display_ = ":" + number;
        if (const char* previous = std::getenv("DISPLAY"))
            previousDisplay_ = previous;
        ::setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XvfbServer() {
        if (!display_.empty()) {
            if (previousDisplay_)
                ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previousDisplay_;
};

// A test with an X server of its own for its whole length; skipped (failed in CI) without Xvfb.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto binary = XvfbServer::FindXvfb();
        if (!binary)
            VOLLEY_SKIP_WINDOW_TEST("Xvfb is not installed (scripts/deps installs it); the window test cannot run.");
        server_.emplace(*binary);
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
    }

    std::optional<XvfbServer> server_;
};

} // namespace volleytest
