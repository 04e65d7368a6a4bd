#pragma once

#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace volleytest {

// A world with an 800 x 600 screen and an overlay canvas at one unit per pixel.
class UiTest : public ::testing::Test {
protected:
    static constexpr glm::vec2 kScreen{800.f, 600.f};

    UiTest() {
        world_.Input().SetScreenSize(kScreen);
        world_.Step(1); // the input snapshot carries the screen size from now on
        canvas_ = &world_.Add<engine::Canvas>("Canvas");
    }

    // A rectangle under `parent` (the canvas by default) with the given anchors, pivot and offsets.
    engine::RectTransform& MakeRect(const std::string& name, engine::SceneObject* parent = nullptr,
                                    glm::vec2 anchorMin = glm::vec2(0.5f),
                                    glm::vec2 anchorMax = glm::vec2(0.5f), glm::vec2 pivot = glm::vec2(0.5f),
                                    glm::vec2 anchored = glm::vec2(0.f), glm::vec2 size = glm::vec2(100.f)) {
        engine::SceneObject& o = world_.CreateObject(name, parent ? parent : &canvas_->Owner());
        engine::RectTransform& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(anchored);
        return rect;
    }

    // The mouse pressed, moved while held, and released, one frame each.
    void Press(glm::vec2 at) {
        world_.Input().SetMousePosition(at);
        world_.Input().SetMouseButton(0, true);
        world_.Step(1);
    }
    void MoveTo(glm::vec2 at) {
        world_.Input().SetMousePosition(at);
        world_.Step(1);
    }
    void Release(glm::vec2 at) {
        world_.Input().SetMousePosition(at);
        world_.Input().SetMouseButton(0, false);
        world_.Step(1);
    }

    engine::TestWorld world_;
    engine::Canvas* canvas_ = nullptr;
};

} // namespace volleytest
