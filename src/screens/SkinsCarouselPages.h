#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace volley {

class SkinPage;
class ZelCarousel;

// Fills the carousel on its object with one page per skin of the skins manager, cloned from a page
// template, and lays the pages out side by side, each as large as the carousel, again whenever the
// carousel's size changes. Opening the carousel turns it to the page of the level being played.
class SkinsCarouselPages : public Component {
public:
    // An inactive page outside the carousel's Content.
    Ref<SkinPage> PageTemplate;

    const std::vector<Ref<SkinPage>>& Pages() const { return pages; }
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
    // Places every page a carousel width apart, the selected one in the middle, and rebuilds the path.
    void Layout();

    Ref<ZelCarousel> carousel;
    std::vector<Ref<SkinPage>> pages;
    glm::vec2 laidOutSize{0.f};
};

} // namespace volley
