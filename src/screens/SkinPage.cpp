/*
 * Paints one page with a skin's name and a row for each of its colours. Show matches rows to
 * colours by index: it reuses the rows it has, clones the template for those it lacks and destroys
 * the surplus. The levels line is set apart from this, by ShowLevels.
 */
#include "src/screens/SkinPage.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/skins/Skin.h"

#include <algorithm>
#include <cctype>

namespace volley {

ENGINE_COMPONENT(SkinPage);

std::string SkinPage::DisplayName(const std::string& name) {
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_' || c == '-' || c == ' ') {
            wordStart = true;
            continue;
        }
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        // A space goes in at a word start or where a capital follows a lower-case letter, but not
        // at the front. "GroundPath" splits before the P, while "HUDText" stays whole because the
        // T follows a capital.
        if ((wordStart || (upper && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1])))) &&
            !out.empty())
            out += ' ';
        out += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return out;
}

void SkinPage::Show(const Skin& skin, const std::string& name) {
    if (NameText)
        NameText->SetText(DisplayName(name));
    if (!Rows || !RowTemplate)
        return;
    // A page shown again (the themes list reuses its few pages) keeps its rows and repaints them.
    std::erase_if(rows, [](const Ref<SceneObject>& row) { return !row || row->IsMarkedForDestruction(); });
    // Dead rows have left the list by now, so each rows[i] used below is alive.
    for (size_t i = 0; i < skin.Colors.size(); ++i) {
        const SkinColor& entry = skin.Colors[i];
        if (i == rows.size()) {
            SceneObject& made = Instantiate(*RowTemplate, &Rows->Owner());
            made.SetActive(true);
            rows.emplace_back(&made);
        }
        SceneObject& row = *rows[i];
        row.SetName(entry.Tag.name);
        if (auto* swatch = row.GetComponentInChildren<UiImage>())
            swatch->SetColor(entry.Value);
        if (auto* label = row.GetComponentInChildren<RichTextLabel>())
            label->SetText(DisplayName(entry.Tag.name));
    }
    // Surplus rows are destroyed before the resize drops the references to them: with 5 rows and 3
    // colours, rows 3 and 4 go and the list is cut to 3.
    for (size_t i = skin.Colors.size(); i < rows.size(); ++i)
        Destroy(rows[i]);
    rows.resize(std::min(rows.size(), skin.Colors.size()));
    rowCount = rows.size();
}

void SkinPage::ShowLevels(const std::string& levels) {
    if (LevelsText)
        LevelsText->SetText(levels);
}

void SkinPage::Reflect(Fields& f) {
    f("NameText", NameText);
    f("LevelsText", LevelsText);
    f("Rows", Rows);
    f("RowTemplate", RowTemplate);
}

} // namespace volley
