#pragma once

#include "engine/core/ReplayFile.h"
#include "engine/core/SteppedClock.h"

#include <memory>

namespace engine {

// Plays a replay's frames into a World: the clock it makes takes each frame's step, the input source
// gives that frame's snapshot. The World advances its clock before it polls its input, so the clock
// moves the playback on to the next frame and the input reads the frame the clock is at.
class ReplayPlayback {
public:
    explicit ReplayPlayback(ReplayFile file);

    const ReplayFile& File() const { return *state_->file; }
    std::unique_ptr<SteppedClock> MakeClock() const;
    std::unique_ptr<InputSource> MakeInput() const;
    // Frames played so far; the replay is over once this reaches the file's frame count.
    int32_t FramesPlayed() const { return state_->frame + 1; }
    bool Finished() const { return FramesPlayed() >= state_->file->frameCount; }

private:
    struct State {
        std::unique_ptr<ReplayFile> file;
        int32_t frame = -1;
        size_t change = 0; // the change in effect at `frame`
        void Next();
        const ReplayFrame& Current() const;
    };
    class Input;

    std::shared_ptr<State> state_;
};

} // namespace engine
