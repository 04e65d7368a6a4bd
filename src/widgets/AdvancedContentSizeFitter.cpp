/*
 * Keeps the size chosen by the content fitter within m_minSize and m_maxSize. The base class acts
 * first in each override, and ClampSize then corrects the rectangle.
 */
#include "src/widgets/AdvancedContentSizeFitter.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>

namespace arcade::Core {

ENGINE_COMPONENT(AdvancedContentSizeFitter);

void AdvancedContentSizeFitter::OnEnable() {
    ContentSizeFitter::OnEnable();
    m_rectTransfrom.Reset(GetComponent<RectTransform>());
}

// The engine's fitter sizes the rectangle while laying out; the limits apply to what it asked for.
void AdvancedContentSizeFitter::Fit() {
    ContentSizeFitter::Fit();
    ClampSize();
}

void AdvancedContentSizeFitter::OnRectDimensionsChanged() {
    ContentSizeFitter::OnRectDimensionsChanged();
    ClampSize();
}

void AdvancedContentSizeFitter::ClampSize() {
    // Fetches the rectangle when no reference is held yet, so clamping does not depend on OnEnable
    // having run.
    if (!m_rectTransfrom)
        m_rectTransfrom.Reset(GetComponent<RectTransform>());
    if (!m_rectTransfrom)
        return;
    const glm::vec2 size = m_rectTransfrom->SizeDelta();
    // Each axis is limited on its own, and the minimum must not exceed the maximum. With the
    // default limits, (300, 40) becomes (250, 40).
    const glm::vec2 clamped = glm::clamp(size, m_minSize, m_maxSize);
    // Writing only a changed size lets a nested OnRectDimensionsChanged call, should the write
    // raise one, stop here.
    if (clamped != size)
        m_rectTransfrom->SetSizeDelta(clamped);
}

void AdvancedContentSizeFitter::Reflect(Fields& f) {
    ContentSizeFitter::Reflect(f);
    f("MinSize", m_minSize).Alias("m_minSize");
    f("MaxSize", m_maxSize).Alias("m_maxSize");
}

} // namespace arcade::Core
