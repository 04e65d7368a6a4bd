#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/ContentSizeFitter.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace arcade::Core {

// A content size fitter whose result stays within a minimum and a maximum size, so a label or a list
// grows with its content up to a limit.
class AdvancedContentSizeFitter : public ContentSizeFitter {
public:
    glm::vec2 m_minSize{0.f, 0.f};
    glm::vec2 m_maxSize{250.f, 250.f};

    void Fit() override;
    void OnEnable() override;
    void OnRectDimensionsChanged() override;
    void Reflect(Fields& f) override;

private:
    void ClampSize();

    Ref<RectTransform> m_rectTransfrom;
};

} // namespace arcade::Core
