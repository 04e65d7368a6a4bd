#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context; // name of the context object, empty when none was given
};

// A line as the log kept it, with the frame it was written in (0 before the first frame).
struct RecentLogEntry {
    LogEntry entry;
    int frame = 0;
};

// The engine's log: one line per entry to stderr (unless muted) and to every listener.
class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Info(const std::string& message, const Object* context = nullptr);
    static void Warning(const std::string& message, const Object* context = nullptr);
    static void Error(const std::string& message, const Object* context = nullptr);
    static void Write(LogLevel level, const std::string& message, const Object* context = nullptr);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // The latest kRecentCapacity lines, oldest first, so that a listener that comes late (a log console
    // in a scene loaded after the devices started) can show what was written before it.
    static constexpr size_t kRecentCapacity = 500;
    static std::vector<RecentLogEntry> Recent();
    // A fresh start: a test world does not inherit the lines of the tests before it.
    static void ForgetRecent();

    // Tests mute stderr so that only a test that listens sees the log.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
};

// Listens for the lifetime of the object; tests use it to assert on log lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(const std::string& fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int id_;
    std::vector<LogEntry> entries_;
};

} // namespace engine
