#pragma once

#include "engine/core/EnumNames.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Color32.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RichText.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;

// A user-interface label lives on a canvas and measures its font size in canvas units; a 3-D label
// stands in the scene, its font size in tenths of a metre, and is drawn by the main camera.
enum class LabelKind { UserInterface, World };
ENGINE_ENUM_NAMES(LabelKind, "UserInterface", "World");

// Rich text (colour tags, see RichText) in DejaVu Sans, aligned in its rectangle, wrapped at word
// boundaries when asked. The face and outline colours are kept as 8-bit channels. The outline is the
// glyphs grown by OutlineWidth tenths of the font size, drawn under the face.
class RichTextLabel : public Graphic, public ILayoutElement {
public:
    LabelKind Kind = LabelKind::UserInterface;
    float FontSize = 36.f;
    Alignment TextAlignment = Alignment::MiddleCenter;
    bool WordWrap = true;
    float OutlineWidth = 0.f;

    const std::string& Text() const { return text_; }
    // A text with an unknown tag logs one warning, the first time (tags: see RichText).
    void SetText(std::string text);

    Color GetColor() const override { return faceColor_.ToColor(); }
    void SetColor(const Color& color) override { faceColor_ = Color32::From(color); }
    Color32 FaceColor() const { return faceColor_; }
    void SetFaceColor(Color32 color) { faceColor_ = color; }
    Color GetOutlineColor() const { return outlineColor_.ToColor(); }
    void SetOutlineColor(const Color& color) { outlineColor_ = Color32::From(color); }
    Color32 OutlineColor() const { return outlineColor_; }
    void SetOutlineColor32(Color32 color) { outlineColor_ = color; }

    // The font size in the label's own units.
    float EmSize() const { return Kind == LabelKind::World ? FontSize * 0.1f : FontSize; }
    // The text broken into lines (at '\n', and at spaces to fit `wrapWidth` when above zero), tags gone.
    std::vector<std::u32string> Lines(float wrapWidth) const;

    glm::vec2 PreferredSize() const override;
    // The rect grown by as far as the text could run past it: every character at most an em wide, and
    // a line per character when it wraps.
    Rect DrawBounds() const override;
    void Populate(UiMesh& mesh, const GraphicDrawContext& context) const override;
    void Reflect(Fields& f) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Line {
        size_t begin = 0, end = 0;
        float width = 0.f;
    };
    std::vector<Line> BreakLines(const std::vector<RichTextChar>& chars, const Font& font, float em,
                                 float wrapWidth) const;
    // The em size to rasterise at for text shown `pixels` high this time (see the definition).
    int RasterFor(float pixels) const;
    void WarnOfUnknownTags();

    std::string text_;
    bool warnedOfTags_ = false;
    Color32 faceColor_{255, 255, 255, 255};
    Color32 outlineColor_{0, 0, 0, 255};
    mutable int raster_ = 0;          // the em size the glyphs were last rasterised at
    mutable float shownPixels_ = 0.f; // the size on screen the last time
};

} // namespace engine
