/*
 * Steps through input stored as changes: the clock's callback moves a shared State forward, and
 * each Input made here reads that same State.
 */
#include "engine/core/ReplayPlayback.h"

namespace engine {

void ReplayPlayback::State::Next() {
    ++frame;
    // An entry holds until the next one's frame is reached: with changes at frames 0 and 5, frames
    // 0 to 4 stay on index 0.
    while (change + 1 < file->changes.size() && file->changes[change + 1].frame <= frame)
        ++change;
}

const ReplayFrame& ReplayPlayback::State::Current() const {
    static const ReplayFrame none;
    return file->changes.empty() ? none : file->changes[change];
}

// Past the last frame the input holds still, as the step does.
class ReplayPlayback::Input final : public InputSource {
public:
    explicit Input(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void Poll(InputState& state) override { state = state_->Current().input; }

private:
    std::shared_ptr<State> state_;
};

ReplayPlayback::ReplayPlayback(ReplayFile file) : state_(std::make_shared<State>()) {
    state_->file = std::make_unique<ReplayFile>(std::move(file));
}

std::unique_ptr<SteppedClock> ReplayPlayback::MakeClock() const {
    // The lambda holds its own shared_ptr, so the State lives on if the clock outlasts this
    // object.
    return std::make_unique<SteppedClock>(
        [state = state_](double) {
            state->Next();
            return state->Current().step;
        },
        state_->file->wallStart);
}

std::unique_ptr<InputSource> ReplayPlayback::MakeInput() const { return std::make_unique<Input>(state_); }

} // namespace engine
