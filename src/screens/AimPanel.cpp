/*
 * Runs a swinging-needle meter. Opening the panel writes the four counts on their labels and
 * restarts the arrow's tween; stopping it pauses the tween and turns the needle's angle into one
 * of those counts. The angle is read from the live transform, so nothing may move the needle
 * between the pause and the reading.
 */
#include "src/screens/AimPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenComponent.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RichTextLabel.h"

#include <cmath>

namespace volley {

ENGINE_COMPONENT(AimPanel);

void AimPanel::Operations(OperationTable<AimPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &AimPanel::OnOpen);
    table.Add("ShowMeter", &AimPanel::ShowMeter);
    table.Add("StopMeter", &AimPanel::StopMeter);
}

void AimPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ArrowAnimation", ArrowAnimation);
    f("Meter", Meter);
    f("SmallText", SmallText);
    f("MediumText", MediumText);
    f("BigText", BigText);
    f("PerfectText", PerfectText);
    f("Small", Small);
    f("Medium", Medium);
    f("Big", Big);
    f("Perfect", Perfect);
}

void AimPanel::OnOpen() { ShowMeter(true); }

namespace {

void SetCount(const Ref<RichTextLabel>& label, int32_t count) {
    if (label)
        label->SetText(std::string("x").append(std::to_string(count)));
}

void SetCounts(const std::vector<Ref<RichTextLabel>>& labels, int32_t count) {
    for (const Ref<RichTextLabel>& label : labels)
        SetCount(label, count);
}

} // namespace

void AimPanel::ShowMeter(bool show) {
    if (Meter)
        Meter->SetActive(show);
    if (!show)
        return;
    SetCount(PerfectText, Perfect);
    SetCounts(SmallText, Small);
    SetCounts(MediumText, Medium);
    SetCounts(BigText, Big);
    if (ArrowAnimation)
        ArrowAnimation->Restart();
}

Transform* AimPanel::Arrow() const {
    if (!ArrowAnimation)
        return nullptr;
    // The tween may turn an object other than its own; when Target is set, that object is the
    // needle.
    return ArrowAnimation->Target ? &ArrowAnimation->Target->GetTransform() : &ArrowAnimation->GetTransform();
}

float AimPanel::NeedleAngle() const {
    const Transform* arrow = Arrow();
    const float a = arrow ? arrow->LocalEulerAngles().z : 0.f;
    // Readings above 270 are folded into negative turns: 350 becomes -10, while 40 stays 40.
    return a > 270.f ? a - 360.f : a;
}

int32_t AimPanel::GetNumberOfArrows() {
    // Paused before the angle is read, so the needle rests at the very angle the count was picked
    // from.
    if (ArrowAnimation)
        ArrowAnimation->Pause();
    const float signedAngle = NeedleAngle();
    const float b = std::abs(signedAngle);
    const size_t side = signedAngle < 0.f ? 1 : 0;
    auto sideLabel = [side](const std::vector<Ref<RichTextLabel>>& labels) {
        // A label list too short for this side gives an empty Ref: the count is still returned and
        // only the punch is skipped.
        return side < labels.size() ? labels[side] : Ref<RichTextLabel>();
    };
    int32_t count;
    Ref<RichTextLabel> label;
    // The bands go by the size of the turn, upper bounds excluded. A turn of -30 gives b = 30, so
    // Medium with the label at index 1; exactly 6 already falls to Big.
    if (b < 6.f) {
        count = Perfect;
        label = PerfectText;
    } else if (b < 28.f) {
        count = Big;
        label = sideLabel(BigText);
    } else if (b < 55.f) {
        count = Medium;
        label = sideLabel(MediumText);
    } else {
        count = Small;
        label = sideLabel(SmallText);
    }
    if (label)
        Tweens::PunchScale(label->GetTransform(), glm::vec3(0.4f), 0.7f, 10, 1.f);
    return count;
}

void AimPanel::StopMeter() { Log::Info("Arrows: " + std::to_string(GetNumberOfArrows())); }

} // namespace volley
