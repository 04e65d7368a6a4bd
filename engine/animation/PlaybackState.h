#pragma once

#include "engine/core/Routine.h"

#include <string>

namespace engine {

class AnimationPlayer;

// One clip or mixer being played by an AnimationPlayer. A routine can co_await it (as the
// std::shared_ptr Play hands out): the wait ends once the state has played to its end (never for a
// looping one), was stopped, or was replaced by a later Play. A replaced state may still fade out.
class PlaybackState final : public PolledWait {
public:
    const std::string& Name() const { return name_; }
    // Multiplies the player's time; 0 pauses the state, negative plays it backwards to its start.
    float Speed = 1.f;

    // 0 at the start, 1 at the end; counts on past 1 for loops (whole cycles).
    float NormalizedTime() const { return normalized_; }
    void SetNormalizedTime(float t) { normalized_ = t; }
    // Seconds into the state (past its length for loops).
    float Time() const { return normalized_ * length_; }
    // Seconds of one pass (a mixer's is its clips' lengths weighted by their blend).
    float Length() const { return length_; }
    bool Loop() const { return loop_; }
    // How much the state contributes to the pose, 0 to 1.
    float Weight() const { return weight_; }

    bool IsFinished() const { return finished_; }
    bool IsStopped() const { return stopped_; }
    bool IsReplaced() const { return replaced_; }
    bool IsDone() const override { return finished_ || stopped_ || replaced_; }

private:
    friend class AnimationPlayer;

    const AnimationPlayer* player_ = nullptr; // the player that made it
    std::string name_;
    int clip_ = -1;  // into the player's clips, or
    int mixer_ = -1; // into its mixers
    float normalized_ = 0.f;
    float length_ = 0.f;
    bool loop_ = false;
    float weight_ = 0.f;
    float targetWeight_ = 1.f;
    bool started_ = false; // false until its first advance, so events at 0 fire once
    bool finished_ = false;
    bool stopped_ = false;
    bool replaced_ = false;
};

} // namespace engine
