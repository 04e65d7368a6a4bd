/*
 * Supplies the recorder and the helpers the widget tests share. A test places images on the
 * canvas, gives the objects of interest a recorder and plays the mouse; the handlers then append
 * lines to the fixture's one journal, which the test reads whole or counts by entry. Its order is
 * the order of the calls across all recorded objects.
 */
#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiImage.h"
#include "src/gestures/IEventBlocker.h"
#include "src/gestures/IGestureHandler.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace volleytest {

// Writes what reaches its object as "<object> <what>" into a shared journal.
class WidgetRecorder : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public arcade::IGestureHandler,
                       public arcade::IEventBlocker {
public:
    // Not owned. While null, entries are dropped but blocked still follows the calls.
    std::vector<std::string>* journal = nullptr;
    bool blocked = false;

    void Note(const std::string& what) {
        if (journal)
            journal->push_back(Owner().Name() + " " + what);
    }
    void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begindrag"); }
    void OnDrag(engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("enddrag"); }
    void OnGestureAttemptBegin() override { Note("attemptbegin"); }
    void OnGestureAttemptEnd(bool result) override { Note(result ? "attemptend true" : "attemptend false"); }
    void OnGestureStart() override { Note("gesturestart"); }
    void OnGestureEnd() override { Note("gestureend"); }
    // A flag, not a count: one unblock clears it however many blocks came before.
    void BlockEvents(arcade::ZelGestureCapturer*) override { blocked = true; }
    void UnblockEvents(arcade::ZelGestureCapturer*) override { blocked = false; }
};

// An 800 x 600 overlay canvas with recorders to note what reaches the widgets.
class WidgetTest : public UiTest {
protected:
    std::vector<std::string> journal;

    engine::UiImage& Image(const std::string& name, glm::vec2 centre, glm::vec2 size,
                           engine::SceneObject* parent = nullptr) {
        engine::RectTransform& r = MakeRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        // Without a parent, centre counts from the canvas's lower left corner; with one, the
        // anchors move to the parent's middle, so {0, 0} centres the image on it.
        if (parent) {
            r.SetAnchorMin(glm::vec2(0.5f));
            r.SetAnchorMax(glm::vec2(0.5f));
        }
        return r.Owner().AddComponent<engine::UiImage>();
    }
    WidgetRecorder& Recorder(engine::SceneObject& o) {
        WidgetRecorder& r = o.AddComponent<WidgetRecorder>();
        r.journal = &journal;
        return r;
    }
    // Lifts the mouse where the next frame has it.
    void Release() {
        world_.Input().SetMouseButton(0, false);
        // The lift takes effect when a frame runs, so the journal holds its events once this
        // returns.
        world_.Step(1);
    }
    int Count(const std::string& entry) const {
        int n = 0;
        // Whole entries have to match: "Area attemptend" without its result counts nothing.
        for (const std::string& e : journal)
            n += e == entry;
        return n;
    }
};

} // namespace volleytest
