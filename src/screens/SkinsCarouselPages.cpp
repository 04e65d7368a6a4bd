/*
 * Builds a carousel page for each skin, places the pages in a row and turns to the one in play.
 * OnCreate finds the carousel and clones the pages once. OnOpen then lays them out, renews their
 * level texts and selects the current page, while PanelUpdate repeats the layout when the size has
 * changed. The pages vector is the shared state, and its order is the order from left to right.
 */
#include "src/screens/SkinsCarouselPages.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "src/core/LevelManager.h"
#include "src/screens/SkinPage.h"
#include "src/skins/SkinsManager.h"
#include "src/widgets/ZelCarousel.h"

#include <algorithm>

namespace volley {

VOLLEY_COMPONENT(SkinsCarouselPages);

namespace {
// Enough repeats for a player to see the cycle.
constexpr int kShownRounds = 3;
} // namespace

void SkinsCarouselPages::Operations(OperationTable<SkinsCarouselPages>& table) {
    table.Add(ZelPanel::ON_OPEN, &SkinsCarouselPages::OnOpen);
    table.Add(ZelPanel::PANEL_UPDATE, &SkinsCarouselPages::PanelUpdate);
}

std::string SkinsCarouselPages::LevelsText(int index, int count, int levelsPerSkin) {
    // Both counts are raised to at least 1, so a zero setting still gives growing level numbers.
    const int per = std::max(1, levelsPerSkin);
    const int cycle = std::max(1, count) * per;
    std::string text = "Levels ";
    for (int round = 0; round < kShownRounds; ++round) {
        // Levels count from 1 and a skin comes back after one full cycle. Index 2 of 4 skins with
        // one level each gives 3, 7 and 11, so the text is "Levels 3, 7, 11 ...".
        const int first = index * per + 1 + round * cycle;
        if (round > 0)
            text += ", ";
        text += std::to_string(first);
        if (per > 1) {
            text += '-';
            text += std::to_string(first + per - 1);
        }
    }
    text += " ...";
    return text;
}

void SkinsCarouselPages::OnCreate() {
    // Must come before Build, which clones the pages into the carousel's Content.
    carousel.Reset(GetComponent<ZelCarousel>());
    Build();
}

void SkinsCarouselPages::Build() {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    if (!skins || !PageTemplate || !carousel || !carousel->Content)
        return;
    const auto& list = skins->Skins();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i])
            continue;
        SkinPage& page = Instantiate(*PageTemplate, &carousel->Content->Owner());
        // A skin without a name is numbered from 1, so the one at index 2 becomes "Theme 3".
        const std::string name = list[i]->Name().empty() ? "Theme " + std::to_string(i + 1) : list[i]->Name();
        page.Owner().SetName(name);
        page.Owner().SetActive(true);
        page.Show(*list[i], name);
        page.ShowLevels(LevelsText(int(i), int(list.size()), skins->LevelsPerSkin()));
        pages.emplace_back(&page);
    }
}

int SkinsCarouselPages::CurrentPage() const {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!skins)
        return -1;
    // Without a level manager, level 1 decides the skin.
    return skins->GetSkinIndexForLevel(level ? level->Level() : 1);
}

void SkinsCarouselPages::Layout() {
    const auto* own = dynamic_cast<const RectTransform*>(&GetTransform());
    if (!own || !carousel)
        return;
    const glm::vec2 size = own->GetRect().Size();
    // Remembered so that PanelUpdate can tell when the size differs from this layout.
    laidOutSize = size;
    // The first page stands in when the carousel's selection is none of these pages.
    long selected = 0;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && carousel->SelectedTransform.Get() == &pages[i]->GetTransform())
            selected = long(i);
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* rect = pages[i] ? dynamic_cast<RectTransform*>(&pages[i]->GetTransform()) : nullptr;
        if (!rect)
            continue;
        // With both anchors at the parent's centre, the size delta is the page's full size and the
        // position is an offset from the middle.
        rect->SetAnchorMin(glm::vec2(0.5f));
        rect->SetAnchorMax(glm::vec2(0.5f));
        rect->SetPivot(glm::vec2(0.5f));
        rect->SetSizeDelta(size);
        // The index is made signed so that pages before the selected one get negative offsets:
        // with page 1 selected and a width of 400, pages 0, 1 and 2 sit at -400, 0 and 400.
        rect->SetAnchoredPosition({size.x * float(long(i) - selected), 0.f});
    }
    // Stops leftover motion, which belonged to the old positions, before the path is built from
    // the new ones.
    carousel->Velocity = 0.f;
    carousel->RebuildPath();
}

void SkinsCarouselPages::OnOpen() {
    // Pages are placed first, so the selection below works on their final positions and path.
    Layout();
    const int current = CurrentPage();
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && skins) {
            // Written anew at each opening, because the level may have moved on to another skin
            // since the last one.
            std::string levels = int(i) == current ? std::string("Now playing: ") : std::string();
            levels += LevelsText(int(i), int(pages.size()), skins->LevelsPerSkin());
            pages[i]->ShowLevels(levels);
        }
    // The sign is tested before the cast, as -1 would turn into a huge index.
    if (current >= 0 && size_t(current) < pages.size() && pages[size_t(current)] && carousel)
        carousel->SelectItem(&pages[size_t(current)]->GetTransform());
}

void SkinsCarouselPages::PanelUpdate() {
    const auto* own = dynamic_cast<const RectTransform*>(&GetTransform());
    // Compares on each update but lays out only on a difference, so a steady size costs no
    // rebuild.
    if (own && own->GetRect().Size() != laidOutSize)
        Layout();
}

void SkinsCarouselPages::Reflect(Fields& f) {
    f("PageTemplate", PageTemplate);
}

} // namespace volley
