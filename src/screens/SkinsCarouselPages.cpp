/*
 * Keeps a window of pages over the skins list and hands it to the carousel. Throughout, pages[i]
 * shows skin firstSkin + i, and the pages' sibling order follows the same order. Build makes the
 * window, CentreOn slides it by moving pages from one end to the other, and Layout places them
 * around the selected one and rebuilds the carousel's path. OnOpen turns to the current level's
 * skin; PanelUpdate lays out again after a size change and slides the window once the carousel is
 * idle.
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

ENGINE_COMPONENT(SkinsCarouselPages);

namespace {
// Enough repeats for a player to see the cycle.
constexpr int kShownRounds = 3;
} // namespace

void SkinsCarouselPages::Operations(OperationTable<SkinsCarouselPages>& table) {
    table.Add(ZelPanel::ON_OPEN, &SkinsCarouselPages::OnOpen);
    table.Add(ZelPanel::PANEL_UPDATE, &SkinsCarouselPages::PanelUpdate);
}

// Levels count from 1, and the skins repeat after count * levelsPerSkin levels. For index 1 of 6
// with 2 levels each the cycle is 12, so the ranges start at 3, 15 and 27. With one level per skin
// only the single numbers are written; a count or levelsPerSkin below 1 is taken as 1.
std::string SkinsCarouselPages::LevelsText(int index, int count, int levelsPerSkin) {
    const int per = std::max(1, levelsPerSkin);
    const int cycle = std::max(1, count) * per;
    std::string text = "Levels ";
    for (int round = 0; round < kShownRounds; ++round) {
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
    // Has to come before Build, which does nothing without the carousel.
    carousel.Reset(GetComponent<ZelCarousel>());
    Build();
}

void SkinsCarouselPages::Build() {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    if (!skins || !PageTemplate || !carousel || !carousel->Content)
        return;
    // Out of the Content at once: the carousel's path is built from its children, and a destroyed
    // page lingers until the frame ends.
    for (const Ref<SkinPage>& page : pages)
        if (page) {
            page->Owner().SetActive(false);
            page->Owner().SetParent(nullptr, false);
            Destroy(&page->Owner());
        }
    pages.clear();
    skinCount = int(skins->Skins().size());
    const int window = std::min(skinCount, 2 * PAGES_AROUND + 1);
    // The window stops at the list's ends instead of running past them. With 10 skins and skin 8
    // current, the window is 7 and the start is clamped from 5 to 3, so the pages show skins 3 to
    // 9. A CurrentPage of -1 gives a start of 0.
    firstSkin = std::clamp(CurrentPage() - PAGES_AROUND, 0, skinCount - window);
    for (int i = 0; i < window; ++i) {
        SkinPage& page = Instantiate(*PageTemplate, &carousel->Content->Owner());
        page.Owner().SetActive(true);
        ShowPage(page, firstSkin + i);
        pages.emplace_back(&page);
    }
}

void SkinsCarouselPages::ShowPage(SkinPage& page, int skin) {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    if (!skins || skin < 0 || size_t(skin) >= skins->Skins().size())
        return;
    const std::shared_ptr<Skin>& shown = skins->Skins()[size_t(skin)];
    // A skin that is null or has no name is called by its position counted from 1, so index 0
    // becomes "Theme 1".
    const std::string name =
        !shown || shown->Name().empty() ? "Theme " + std::to_string(skin + 1) : shown->Name();
    page.Owner().SetName(name);
    if (shown)
        page.Show(*shown, name);
    // This mark depends on the level being played, which is why OnOpen repaints every page even
    // when the window has not moved.
    std::string levels = skin == CurrentPage() ? std::string("Now playing: ") : std::string();
    levels += LevelsText(skin, skinCount, skins->LevelsPerSkin());
    page.ShowLevels(levels);
}

bool SkinsCarouselPages::CentreOn(int skin) {
    const int window = int(pages.size());
    // With 7 pages over 10 skins and firstSkin 0, centring on skin 5 gives a start of 2: two pages
    // go from the front to the back and show skins 7 and 8.
    const int first = std::clamp(skin - PAGES_AROUND, 0, std::max(0, skinCount - window));
    if (first == firstSkin)
        return false;
    // Pages that stay keep what they show; those that fall off one end come back at the other.
    while (firstSkin < first) {
        Ref<SkinPage> page = pages.front();
        pages.erase(pages.begin());
        pages.push_back(page);
        ++firstSkin;
        if (page) {
            // The sibling order has to change along with the list, since the carousel builds its
            // path from the children of Content.
            page->Owner().SetAsLastSibling();
            ShowPage(*page, firstSkin + window - 1);
        }
    }
    while (firstSkin > first) {
        Ref<SkinPage> page = pages.back();
        pages.pop_back();
        pages.insert(pages.begin(), page);
        --firstSkin;
        if (page) {
            page->Owner().SetAsFirstSibling();
            ShowPage(*page, firstSkin);
        }
    }
    return true;
}

int SkinsCarouselPages::SelectedSkin() const {
    if (!carousel)
        return -1;
    // The selection is held as a transform, so it stays with its page when CentreOn moves that
    // page to another index.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && carousel->SelectedTransform.Get() == &pages[i]->GetTransform())
            return firstSkin + int(i);
    return -1;
}

int SkinsCarouselPages::CurrentPage() const {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!skins)
        return -1;
    // Without a level manager the skin of level 1 counts as current.
    return skins->GetSkinIndexForLevel(level ? level->Level() : 1);
}

void SkinsCarouselPages::Layout() {
    const auto* own = dynamic_cast<const RectTransform*>(&GetTransform());
    if (!own || !carousel)
        return;
    const glm::vec2 size = own->GetRect().Size();
    // Remembered so that PanelUpdate lays out again only when the size differs.
    laidOutSize = size;
    // With no page selected, the one at index 0 takes the middle.
    long selected = 0;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && carousel->SelectedTransform.Get() == &pages[i]->GetTransform())
            selected = long(i);
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* rect = pages[i] ? dynamic_cast<RectTransform*>(&pages[i]->GetTransform()) : nullptr;
        if (!rect)
            continue;
        rect->SetAnchorMin(glm::vec2(0.5f));
        rect->SetAnchorMax(glm::vec2(0.5f));
        rect->SetPivot(glm::vec2(0.5f));
        rect->SetSizeDelta(size);
        // The offset is signed: with a width of 500 and index 2 selected, page 0 sits at -1000,
        // page 2 at 0 and page 3 at 500.
        rect->SetAnchoredPosition({size.x * float(long(i) - selected), 0.f});
    }
    carousel->Velocity = 0.f;
    // Comes last, because the path is built from the pages just moved.
    carousel->RebuildPath();
}

void SkinsCarouselPages::OnOpen() {
    const Ref<SkinsManager> skins = SkinsManager::Instance();
    if (skins && int(skins->Skins().size()) != skinCount)
        Build(); // the list changed since the pages were made (a saved set loaded, say)
    const int current = CurrentPage();
    CentreOn(current);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i])
            ShowPage(*pages[i], firstSkin + int(i));
    const int index = current - firstSkin;
    // Selected before Layout, which puts the selected page in the middle. SelectItem waits until
    // after it, when the path matches the new positions. An index outside the window, as when
    // CurrentPage is -1, leaves the selection alone.
    if (index >= 0 && size_t(index) < pages.size() && pages[size_t(index)] && carousel)
        carousel->SelectedTransform.Reset(&pages[size_t(index)]->GetTransform());
    Layout();
    if (index >= 0 && size_t(index) < pages.size() && pages[size_t(index)] && carousel)
        carousel->SelectItem(&pages[size_t(index)]->GetTransform());
}

void SkinsCarouselPages::PanelUpdate() {
    const auto* own = dynamic_cast<const RectTransform*>(&GetTransform());
    if (own && own->GetRect().Size() != laidOutSize)
        Layout();
    // At rest on a page away from the window's middle: the window follows it, the page stays put.
    if (carousel && carousel->State() == CarouselState::Idle) {
        const int selected = SelectedSkin();
        if (selected >= 0 && CentreOn(selected))
            Layout();
    }
}

void SkinsCarouselPages::Reflect(Fields& f) {
    f("PageTemplate", PageTemplate);
}

} // namespace volley
