#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace arcade {
class ZelCarousel;
}

namespace volley {

class SkinPage;

// Fills the carousel on its object with the pages of the skins manager's skins, cloned from a page
// template, and lays the pages out side by side, each as large as the carousel, again whenever the
// carousel's size changes. Opening the carousel turns it to the page of the level being played.
//
// A page costs its rows, one per colour, so only a window of pages is built: the one shown and up to
// PAGES_AROUND on each side. Once the carousel rests on a page away from the window's middle, the
// pages that fell behind are shown again with the skins ahead, so a long list never builds more.
class SkinsCarouselPages : public Component {
public:
    static constexpr int PAGES_AROUND = 3;

    // An inactive page outside the carousel's Content.
    Ref<SkinPage> PageTemplate;

    // The built pages, in the order of the skins they show.
    const std::vector<Ref<SkinPage>>& Pages() const { return pages; }
    // The position in the skins list of the skin Pages()[0] shows.
    int FirstSkin() const { return firstSkin; }
    // The position in the skins list of the skin the carousel's selected page shows; -1 with none.
    int SelectedSkin() const;
    // The page of the skin the current level shows; -1 without a skins manager.
    int CurrentPage() const;
    // "Levels 3-4, 15-16, 27-28 ..." for the skin at `index` of `count`, `levelsPerSkin` levels each.
    static std::string LevelsText(int index, int count, int levelsPerSkin);

    void OnCreate() override;
    void OnOpen();
    void PanelUpdate();
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<SkinsCarouselPages>& table);

private:
    void Build();
    // Moves the window so that it is centred on `skin` as far as the list allows, showing the pages
    // that change sides with their new skins. True when any page changed.
    bool CentreOn(int skin);
    void ShowPage(SkinPage& page, int skin);
    // Places every page a carousel width apart, the selected one in the middle, and rebuilds the path.
    void Layout();

    Ref<ZelCarousel> carousel;
    std::vector<Ref<SkinPage>> pages;
    int firstSkin = 0;
    int skinCount = 0;
    glm::vec2 laidOutSize{0.f};
};

} // namespace volley
