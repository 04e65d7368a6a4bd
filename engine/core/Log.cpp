/*
 * Turns each log call into one entry and hands it on in a fixed order: stderr unless muted, then
 * the bounded history, then the listeners. One process-wide state holds the mute flag, the history
 * and the listeners, so muting stderr affects neither of the other two. LogCapture is itself a
 * listener, registered for as long as it lives.
 */
#include "engine/core/Log.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    bool stderrEnabled = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
    std::deque<RecentLogEntry> recent;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void Log::Info(const std::string& message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Log::Warning(const std::string& message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Log::Error(const std::string& message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, const std::string& message, const Object* context) {
    // The context is turned into text here, so kept entries hold no pointer to an object that may
    // be destroyed later.
    LogEntry entry{level, message, context ? context->DescribeForLog() : std::string()};
    LogState& state = State();
    if (state.stderrEnabled) {
        if (entry.context.empty())
            std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), message.c_str(), entry.context.c_str());
    }
    const World* world = World::CurrentOrNull();
    state.recent.push_back({entry, world ? world->GetTime().frameCount : 0});
    // Each write adds one line, so dropping one is enough: the 501st entry pushes out the oldest
    // and leaves 500.
    if (state.recent.size() > kRecentCapacity)
        state.recent.pop_front();
    // A listener may add or remove listeners; iterate over a copy.
    auto listeners = state.listeners;
    // A listener removed during this loop still gets this entry; one added gets the next. A
    // listener that logs re-enters Write.
    for (auto& [id, listener] : listeners)
        listener(entry);
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    const int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    // An unknown id removes nothing.
    listeners.erase(
        std::remove_if(listeners.begin(), listeners.end(), [id](auto& l) { return l.first == id; }),
        listeners.end());
}

std::vector<RecentLogEntry> Log::Recent() {
    const auto& recent = State().recent;
    return {recent.begin(), recent.end()};
}

void Log::ForgetRecent() {
    // Listeners, their ids and the mute flag stay as they are.
    State().recent.clear();
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
bool Log::StderrEnabled() {
    return State().stderrEnabled;
}

// The listener holds this object's address, so the destructor must unregister it before entries_
// goes.
LogCapture::LogCapture() : id_(Log::AddListener([this](const LogEntry& e) { entries_.push_back(e); })) {}
LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
}

bool LogCapture::Contains(const std::string& fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const LogEntry& e) { return e.level == level; });
}

} // namespace engine
