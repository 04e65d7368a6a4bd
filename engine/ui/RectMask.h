#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <optional>

namespace engine {

class SceneObject;

// Clips the graphics below its object to its rectangle on an overlay canvas: they draw only inside it
// and the pointer reaches them only there, so a scrolled list or a strip of pages shows just what lies
// in its window. Nested masks clip to their overlap. World-space canvases are not clipped.
class RectMask : public Component {
public:
    // The rectangle on the screen, in pixels from the bottom-left, of this mask's object.
    Rect ScreenRect() const;

    // The overlap of the enabled masks from this object up; nullopt when none clips it.
    static std::optional<Rect> ClipAt(const SceneObject& object);
    // The overlap of two rectangles, empty (zero size) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);

    void Reflect(Fields& f) override;
};

} // namespace engine
