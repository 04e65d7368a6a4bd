#pragma once

#include <chrono>
#include <memory>

namespace engine {

// Where the frame loop reads time from. Tests and headless runs use VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double Seconds() = 0;
    // The wall-clock time of day.
    virtual std::chrono::system_clock::time_point WallNow() = 0;
    // A virtual clock is advanced by the frame loop: exactly one frame length per frame.
    virtual bool IsVirtual() const = 0;
    virtual void Advance(double seconds) {}
};

class RealClock final : public Clock {
public:
    double Seconds() override;
    std::chrono::system_clock::time_point WallNow() override { return std::chrono::system_clock::now(); }
    bool IsVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
public:
    double Seconds() override { return seconds_; }
    std::chrono::system_clock::time_point WallNow() override { return wall_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds_)); }
    bool IsVirtual() const override { return true; }
    void Advance(double seconds) override { seconds_ += seconds; }
    // The wall clock starts at this time of day and moves with the virtual seconds.
    void SetWallStart(std::chrono::system_clock::time_point wall) { wall_ = wall; }

private:
    double seconds_ = 0.0;
    // 2026-01-01 12:00:00 UTC, fixed so runs do not depend on the day.
    std::chrono::system_clock::time_point wall_ = std::chrono::system_clock::time_point(std::chrono::seconds(1767268800));
};

} // namespace engine
