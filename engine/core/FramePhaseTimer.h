#pragma once

#include <array>
#include <cstddef>

namespace engine {

// The parts of a frame in the loop's order, as the phase timer splits its wall time.
enum class FramePhase {
    Begin,      // the clock, the input snapshot, OnFrameBegin
    Physics,    // every physics step of the frame
    Input,      // pointer events
    Update,     // first frames, OnUpdate, routines resumed by the frame
    Advance,    // animators, playback, tweens, particles, audio
    LateUpdate, // OnLateUpdate and the camera rig
    Layout,     // layout of changed rectangles
    Render,     // drawing; nothing headless
    End,        // end-of-frame routines, deferred destruction, the store, OnFrameEnd
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::End) + 1;

// Wall seconds spent in each phase of one frame.
struct FramePhaseTimes {
    std::array<double, kFramePhaseCount> seconds{};

    double operator[](FramePhase phase) const { return seconds[static_cast<size_t>(phase)]; }
    double Total() const;
};

// Splits each frame's wall time into its phases: the loop calls Begin, then Lap at the end of each
// phase; a phase that comes back within the frame adds to its time. Real time, whatever the World's
// clock: a virtual clock would make every phase last nothing.
class FramePhaseTimer {
public:
    // Monotonic seconds from an arbitrary origin.
    using Source = double (*)();
    static double SteadySeconds();

    explicit FramePhaseTimer(Source source = SteadySeconds) : source_(source) {}
    void SetSource(Source source) { source_ = source; }

    void Begin();
    // The time since the previous lap (or Begin) goes to `phase`.
    void Lap(FramePhase phase);
    // Closes the frame: Last() reads it from now on.
    void End();

    // The last frame the loop finished; all zero before the first.
    const FramePhaseTimes& Last() const { return last_; }

private:
    Source source_;
    double mark_ = 0.0;
    FramePhaseTimes current_;
    FramePhaseTimes last_;
};

} // namespace engine
