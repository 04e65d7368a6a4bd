#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <string>
#include <vector>

namespace engine {
class RectTransform;
class RichTextLabel;
class SceneObject;
} // namespace engine

namespace arcade {
class Skin;
}

namespace volley {

// One page of the menu's themes: a theme's name, the levels it shows on, and a scrolling list with a
// row for each of its colours (a swatch and the tag's name), cloned from a row template.
class SkinPage : public Component {
public:
    Ref<RichTextLabel> NameText;
    Ref<RichTextLabel> LevelsText;
    // The column the rows go in.
    Ref<RectTransform> Rows;
    // An inactive row: its first image becomes the swatch, its first label the tag's name.
    Ref<SceneObject> RowTemplate;

    // Shows the skin's name and a row per colour; shown again, the page reuses the rows it has.
    void Show(const Skin& skin, const std::string& name);
    void ShowLevels(const std::string& levels);
    size_t RowCount() const { return rowCount; }

    // "desert_dusk" and "GroundPath" read as "Desert Dusk" and "Ground Path".
    static std::string DisplayName(const std::string& name);

    void Reflect(Fields& f) override;

private:
    std::vector<Ref<SceneObject>> rows;
    size_t rowCount = 0;
};

} // namespace volley
