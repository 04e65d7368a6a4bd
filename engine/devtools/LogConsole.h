#pragma once

#include "engine/core/Log.h"
#include "engine/devtools/DevToolsWindow.h"

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace engine {

// The in-game log console: the latest log lines, coloured by level, with a level filter, a text filter
// field, a clear button and auto-scroll; the wheel scrolls the lines, and scrolled up the view stays
// where it is until it is scrolled back to the bottom. It starts with the log's recent lines and
// listens to the log for as long as the component exists, shown or not, so switching it on shows
// what happened before, start-up included. Memory stays bounded:
// at most Capacity lines, each cut to kMaxLineBytes.
class LogConsole final : public DevToolsWindow {
public:
    struct Line {
        LogLevel level = LogLevel::Info;
        int frame = 0;    // the World's frame count when it was logged
        std::string text; // the message, then the context object in parentheses
    };

    LogConsole();
    ~LogConsole() override;
    // The log holds this console's address.
    LogConsole(const LogConsole&) = delete;
    LogConsole& operator=(const LogConsole&) = delete;

    // Persisted fields.
    int Capacity = 1000; // clamped to 1..kMaxCapacity
    bool ShowInfo = true;
    bool ShowWarnings = true;
    bool ShowErrors = true;
    bool AutoScroll = true;
    // Only the lines that contain it, in any case, show; empty shows them all.
    std::string Filter;

    static constexpr int kMaxCapacity = 100000;
    static constexpr size_t kMaxLineBytes = 2048;

    // Oldest first. A message of several lines keeps one Line per line.
    const std::deque<Line>& Lines() const { return lines_; }
    // Those the level filter and the text filter let through, oldest first.
    std::vector<const Line*> VisibleLines() const;
    bool Shows(LogLevel level) const;
    bool Matches(const Line& line) const;
    void SetShows(LogLevel level, bool shown);
    // Lines pushed out by newer ones since the last Clear.
    size_t Dropped() const { return dropped_; }
    size_t Count(LogLevel level) const { return counts_[static_cast<size_t>(level)]; }
    void Clear();

    // As laid out in the last frame built: the filter field, and how far the lines are scrolled down
    // (ImGui pixels, 0 at the top) out of how far they can be.
    const DevToolsRect& FilterFieldRect() const { return filterField_; }
    float ScrollY() const { return scrollY_; }
    float ScrollMaxY() const { return scrollMaxY_; }

    const char* Title() const override { return "Log console"; }
    DevToolsPlacement DefaultPlacement(glm::vec2 screen) const override;
    void BuildContents(World& world) override;
    void Reflect(Fields& fields) override;

private:
    void Append(const LogEntry& entry, int frame);
    void Push(Line line);
    size_t EffectiveCapacity() const;
    void Trim();

    int listener_ = 0;
    std::deque<Line> lines_;
    size_t dropped_ = 0;
    std::array<size_t, 3> counts_{};
    DevToolsRect filterField_;
    float scrollY_ = 0.f;
    float scrollMaxY_ = 0.f;
};

} // namespace engine
