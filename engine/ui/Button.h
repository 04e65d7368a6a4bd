#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
ENGINE_ENUM_NAMES(SelectionState, "Normal", "Highlighted", "Pressed", "Disabled");

// A clickable widget: it tints its target graphic (its own graphic unless set) for the normal,
// highlighted (pointer over it), pressed and disabled states, and raises onClick on a click while
// interactable. Widgets derive from it and extend its press, release and click handling by overriding
// the pointer handlers and calling these.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    Color NormalColor{1.f, 1.f, 1.f, 1.f};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Graphic> TargetGraphic;
    Event<> onClick;

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    SelectionState CurrentState() const;

    // Forgets the pointer being down or over it and shows the state that leaves, at once.
    virtual void InstantClearState();
    // Raises onClick as a click does (when interactable).
    virtual void Press();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<Button>& table);

protected:
    // Shows the state on the target graphic.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void RefreshState() { DoStateTransition(CurrentState(), false); }

    bool pointerDown_ = false;
    bool pointerInside_ = false;

private:
    bool interactable_ = true;
};

} // namespace engine
