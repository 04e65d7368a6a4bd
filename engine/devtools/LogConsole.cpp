/*
 * Turns log entries into a bounded queue of single-row lines and draws them with ImGui. The
 * constructor and the log listener both feed Append, which splits a message into rows; Push counts
 * and stores each row, and Trim drops the oldest beyond the capacity. The per-level counts cover
 * exactly the stored lines, so both must change together. BuildContents draws the filter controls
 * before the list, so a changed filter shows in the same frame.
 */
#include "engine/devtools/LogConsole.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "engine/devtools/DevToolsSystem.h"
#include "engine/devtools/InspectorSwitch.h"

#include <algorithm>
#include <cctype>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <string_view>

namespace engine {
namespace {

constexpr std::string_view kCut = "...";

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence, marking the cut.
std::string Shortened(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return std::string(text);
    // Leaves room for the marker, so `bytes` must be at least 3 or the subtraction wraps. With
    // 2048, end starts at 2045; if a two-byte character sits at 2044 and 2045, the byte at end is
    // a continuation byte, so end steps back to 2044 and the whole character goes.
    size_t end = bytes - kCut.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return std::string(text.substr(0, end)).append(kCut);
}

char Lower(char c) {
    // tolower is undefined for negative values other than EOF, which a plain char from a UTF-8
    // sequence can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether `text` holds `part`, ASCII letters in any case.
bool ContainsAnyCase(std::string_view text, std::string_view part) {
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char a, char b) { return Lower(a) == Lower(b); });
    // An empty part is found at begin, which equals end when the text is empty too, hence the
    // second test: an empty filter must keep blank rows.
    return found != text.end() || part.empty();
}

ImVec4 LevelColor(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return {0.82f, 0.84f, 0.87f, 1.f};
    case LogLevel::Warning:
        return {1.f, 0.78f, 0.25f, 1.f};
    case LogLevel::Error:
        return {1.f, 0.38f, 0.35f, 1.f};
    }
    return {1.f, 1.f, 1.f, 1.f};
}

} // namespace

LogConsole::LogConsole() {
    // What was logged before the console existed (the devices starting, the scene loading) shows too.
    for (const RecentLogEntry& recent : Log::Recent())
        Append(recent.entry, recent.frame);
    // The listener captures this, so the destructor has to remove it by the id kept here. Entries
    // logged while no World exists get frame 0.
    listener_ = Log::AddListener([this](const LogEntry& entry) {
        const World* world = World::CurrentOrNull();
        Append(entry, world ? world->GetTime().frameCount : 0);
    });
}

LogConsole::~LogConsole() {
    Log::RemoveListener(listener_);
}

size_t LogConsole::EffectiveCapacity() const {
    return static_cast<size_t>(std::clamp(Capacity, 1, kMaxCapacity));
}

// A message "a\r\nb\n" with the context Door becomes the rows "a" and "b (Door)". Trailing line
// breaks go first so they make no blank rows, while blank rows inside stay. An empty message still
// gives one row.
void LogConsole::Append(const LogEntry& entry, int frame) {
    // Rows of equal height let the list draw only what is in view, however long it is.
    std::string_view rest = entry.message;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    for (;;) {
        const size_t newline = rest.find('\n');
        std::string_view row = rest.substr(0, newline);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        const bool last = newline == std::string_view::npos;
        std::string text(row);
        if (last && !entry.context.empty())
            text.append(" (").append(entry.context).append(")");
        Push({entry.level, frame, Shortened(text, kMaxLineBytes)});
        if (last)
            break;
        rest.remove_prefix(newline + 1);
    }
}

void LogConsole::Push(Line line) {
    ++counts_[static_cast<size_t>(line.level)];
    lines_.push_back(std::move(line));
    Trim();
}

void LogConsole::Trim() {
    // At least 1, so the line Push has just added survives. The loop is needed because a lowered
    // Capacity can leave many lines over at once.
    const size_t capacity = EffectiveCapacity();
    while (lines_.size() > capacity) {
        --counts_[static_cast<size_t>(lines_.front().level)];
        lines_.pop_front();
        ++dropped_;
    }
}

bool LogConsole::Shows(LogLevel level) const {
    switch (level) {
    case LogLevel::Info:
        return ShowInfo;
    case LogLevel::Warning:
        return ShowWarnings;
    case LogLevel::Error:
        return ShowErrors;
    }
    return true;
}

void LogConsole::SetShows(LogLevel level, bool shown) {
    switch (level) {
    case LogLevel::Info:
        ShowInfo = shown;
        break;
    case LogLevel::Warning:
        ShowWarnings = shown;
        break;
    case LogLevel::Error:
        ShowErrors = shown;
        break;
    }
}

// The pointers go into lines_: appending to the deque keeps them valid, but a line removed by Trim
// or Clear leaves its pointer dangling, so use the result before either runs.
std::vector<const LogConsole::Line*> LogConsole::VisibleLines() const {
    std::vector<const Line*> visible;
    visible.reserve(lines_.size());
    for (const Line& line : lines_)
        if (Matches(line))
            visible.push_back(&line);
    return visible;
}

bool LogConsole::Matches(const Line& line) const {
    return Shows(line.level) && ContainsAnyCase(line.text, Filter);
}

void LogConsole::Clear() {
    lines_.clear();
    dropped_ = 0;
    counts_ = {};
}

DevToolsPlacement LogConsole::DefaultPlacement(glm::vec2 screen) const {
    // On a 1920 by 1080 screen the margin is 21.6, y starts at 594 and the height is 464.4, so y
    // ends at 1058.4, one margin short of the screen's height.
    const float margin = std::min(screen.x, screen.y) * 0.02f;
    DevToolsPlacement placement;
    placement.position = {margin, screen.y * 0.55f};
    placement.size = {screen.x - 2.f * margin, screen.y * 0.45f - margin};
    return placement;
}

void LogConsole::BuildContents(World& world) {
    // A Capacity lowered from the inspector takes effect at once.
    Trim();
    // "###" keeps each checkbox's id fixed while the count in its label changes.
    const auto filter = [&](const char* label, LogLevel level, bool& shown) {
        const std::string text = std::string(label) + " (" + std::to_string(Count(level)) + ")###" + label;
        ImGui::PushStyleColor(ImGuiCol_Text, LevelColor(level));
        ImGui::Checkbox(text.c_str(), &shown);
        ImGui::PopStyleColor();
        ImGui::SameLine();
    };
    filter("Info", LogLevel::Info, ShowInfo);
    filter("Warnings", LogLevel::Warning, ShowWarnings);
    filter("Errors", LogLevel::Error, ShowErrors);
    ImGui::Checkbox("Auto-scroll", &AutoScroll);
    ImGui::SameLine();
    if (ImGui::Button("Clear"))
        Clear();
    if (dropped_ > 0) {
        ImGui::SameLine();
        ImGui::TextDisabled("%zu older lines dropped", dropped_);
    }
    // First on the filter's line, where a narrow window still shows it.
    if (InspectorSwitch* inspector = world.FindService<InspectorSwitch>()) {
        if (ImGui::Button(inspector->Shown() ? "Hide inspector" : "Inspector"))
            inspector->Toggle(world);
        ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(-1.f);
    ImGui::InputTextWithHint("##filter", "Filter the lines (type to search)", &Filter);
    filterField_ = DevToolsSystem::LastItemRect();
    if (DebugViews* views = world.FindService<DebugViews>(); views && !views->Views().empty())
        if (ImGui::CollapsingHeader("Debug views"))
            views->BuildToggles();
    ImGui::Separator();

    ImGui::BeginChild("lines", ImVec2(0.f, 0.f), false, ImGuiWindowFlags_HorizontalScrollbar);
    const std::vector<const Line*> visible = VisibleLines();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(visible.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const Line& line = *visible[static_cast<size_t>(i)];
            ImGui::TextDisabled("%6d", line.frame);
            ImGui::SameLine();
            ImGui::PushStyleColor(ImGuiCol_Text, LevelColor(line.level));
            // Unformatted, because a log line may hold percent signs that a format call would read
            // as conversions.
            ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
            ImGui::PopStyleColor();
        }
    clipper.End();
    // Follows new lines only while the view is at the bottom, so scrolling up to read stays put.
    if (AutoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.f);
    // Read before EndChild, while the child is the current window. SetScrollHereY only sets a
    // target that ImGui applies when the child next begins, so these are this frame's offsets.
    scrollY_ = ImGui::GetScrollY();
    scrollMaxY_ = ImGui::GetScrollMaxY();
    ImGui::EndChild();
}

void LogConsole::Reflect(Fields& f) {
    // Reflected as given, not clamped: EffectiveCapacity bounds it at each use, so 0 acts as 1.
    f("Capacity", Capacity);
    f("ShowInfo", ShowInfo);
    f("ShowWarnings", ShowWarnings);
    f("ShowErrors", ShowErrors);
    f("AutoScroll", AutoScroll);
    f("Filter", Filter);
}

ENGINE_COMPONENT(LogConsole);

} // namespace engine
