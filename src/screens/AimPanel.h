#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <cstdint>
#include <vector>

namespace engine {
class TweenComponent;
}

namespace volley {

// A power meter whose arrow swings; stopping it picks an arrow count by the arrow's angle. The side
// labels come in pairs: index 0 for the left side, 1 for the right.
class AimPanel : public ZelPanel {
public:
    Ref<TweenComponent> ArrowAnimation;
    Ref<SceneObject> Meter;
    std::vector<Ref<RichTextLabel>> SmallText;
    std::vector<Ref<RichTextLabel>> MediumText;
    std::vector<Ref<RichTextLabel>> BigText;
    Ref<RichTextLabel> PerfectText;
    int32_t Small = 1;
    int32_t Medium = 30;
    int32_t Big = 60;
    int32_t Perfect = 300;

    void OnOpen();
    void ShowMeter(bool show);
    int32_t GetNumberOfArrows();
    // The needle's turn from the middle in degrees, negative on the right side; 0 without a needle.
    float NeedleAngle() const;
    void StopMeter();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<AimPanel>& table);

private:
    Transform* Arrow() const;
};

} // namespace volley
