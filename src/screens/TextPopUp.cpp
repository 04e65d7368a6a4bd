/*
 * Animates a floating text once and then destroys its object. Show sets the text and starts a
 * rise, a fade and a punch of equal length, and the end of the fade destroys the object. For
 * unscaled pop-ups Show also keeps the tweens, so that OnUpdate can hold them while the game is
 * paused.
 */
#include "src/screens/TextPopUp.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/TimeScaleManager.h"

namespace volley {

ENGINE_COMPONENT(TextPopUp);

void TextPopUp::Settings::Reflect(Fields& f) {
    f("UpDistance", UpDistance);
    f("PunchScale", PunchScale);
    f("Duration", Duration);
    f("FadeEase", fadeEase).Alias("fadeEase");
    f("MoveEase", moveEase).Alias("moveEase");
    f("Lift", Lift);
    f("Unscaled", Unscaled);
}

void TextPopUp::OnCreate() {
    textField = GetComponent<RichTextLabel>();
}

RichTextLabel* TextPopUp::Label() {
    // A clone under an inactive container has not been created yet.
    if (!textField)
        textField = GetComponent<RichTextLabel>();
    return textField.Get();
}

void TextPopUp::Show(const std::string& text) {
    RichTextLabel* label = Label();
    if (!label) {
        // Nothing would ever fade it out: the clone goes, and the template's fault is reported.
        const std::string path = Owner().Path();
        // The path is read before this, while the object is still there to name in the error.
        Destroy(&Owner());
        throw MissingKeyError("RichTextLabel on the text pop-up '" + path + "'");
    }
    label->SetText(text);
    shownFrame = World::Current().GetTime().frameCount;

    Transform& transform = GetTransform();
    tweens.clear();
    // Cleared so that a pop-up shown during a pause is noticed, and held, by its next OnUpdate.
    heldByPause = false;
    // The target is worked out from the position at this moment, so a caller must place the pop-up
    // before calling Show.
    auto rise = Tweens::Move(transform, transform.LocalPosition() + glm::vec3(0.f, settings.UpDistance, 0.f),
                             settings.Duration);
    rise->SetEase(settings.moveEase).SetUnscaled(settings.Unscaled);
    const Ref<SceneObject> self(&Owner());
    auto fade = label->Fade(0.f, settings.Duration);
    // The object may be gone before the fade ends, so the callback holds a Ref and tests it.
    fade->SetEase(settings.fadeEase).SetUnscaled(settings.Unscaled).OnComplete([self] {
        if (self)
            Destroy(self);
    });
    Transform& labelTransform = label->GetTransform();
    auto punch = Tweens::PunchScale(labelTransform, labelTransform.LocalScale() * settings.PunchScale,
                                    settings.Duration, 3, 1.f);
    punch->SetUnscaled(settings.Unscaled);
    // Scaled pop-ups leave the list empty, which gives the loop in OnUpdate nothing to do.
    if (settings.Unscaled)
        tweens = {rise, fade, punch};
}

void TextPopUp::OnUpdate() {
    // Scaled tweens stand still at time scale 0 by themselves; unscaled ones are held here.
    const Ref<TimeScaleManager> time = TimeScaleManager::Instance();
    const bool paused = time && time->IsPaused();
    if (paused == heldByPause)
        return;
    heldByPause = paused;
    for (const std::shared_ptr<Tweener>& tween : tweens)
        if (tween->IsActive() && !tween->IsComplete()) {
            if (paused)
                tween->Pause();
            else
                tween->Play();
        }
}

void TextPopUp::Show(const std::string& text, const Color& color) {
    // The colour goes on before Show starts the fade, since setting it later would overwrite the
    // fading alpha. A missing label is left for Show to report.
    if (RichTextLabel* label = Label())
        label->SetColor(color);
    Show(text);
}

void TextPopUp::Reflect(Fields& f) {
    f("Settings", settings).Alias("settings");
}

} // namespace volley
