#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

#include <cstdint>
#include <functional>
#include <string>

namespace arcade {
class MoverSlideInput;
}

namespace volley {

class DemoRunnerCourse;

// Runs the endless runner for CI: starts the run (and runs on after each finish), and steers as a
// sliding finger would toward the nearest coin ahead. Quits once Metres are covered, with one line of
// summary; the run fails when the runner stops making progress or falls off, when more than MaxPieces
// pieces are live at once, or when an error is logged.
class RunnerAutoplayBot : public Component {
public:
    float Metres = 2000.f;
    int32_t MaxPieces = 12;
    // Game seconds without forward progress, while running, that fail the run.
    float StallSeconds = 10.f;
    // Inches the finger slides in one frame at most.
    float FingerSpeed = 0.02f;
    // Frames the bot waits before a tap, so that a capture shows the finish.
    int32_t ThinkFrames = 45;

    std::function<void(const std::string&)> Output;

    int ExitStatus() const { return failed || errors > 0 ? 1 : 0; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Steer(MoverSlideInput& slide);
    void Finish(const std::string& why, bool fail);

    int logListener = -1;
    int errors = 0;
    bool failed = false;
    bool finished = false;
    int32_t wait = 0;
    int32_t finishes = 0;
    size_t mostPieces = 0;
    float bestDistance = 0.f;
    float lastProgressTime = 0.f;
};

} // namespace volley
