#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "src/Namespace.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class RichTextLabel;
class Tweener;
} // namespace engine

namespace volley {

// A short floating text: shown, it rises, swells once and fades out over Duration, then destroys its
// own object. Sits on a template's root beside its RichTextLabel; TextPopUpController clones it.
//
//     {"type": "TextPopUp", "Settings": {"UpDistance": 140, "PunchScale": 0.5, "Duration": 1}}
class TextPopUp : public Component {
public:
    struct Settings {
        float UpDistance = 0.5f; // local units
        float PunchScale = 0.5f; // of the label's scale
        float Duration = 1.f;    // seconds, for the rise, the fade and the punch alike
        Ease fadeEase = Ease::OutQuad;
        Ease moveEase = Ease::OutQuad;
        // Local units the pop-up starts above the point it marks, so that it does not hide it.
        float Lift = 0.f;
        // Real seconds rather than game seconds: slow motion does not hold the pop-up on screen. The
        // game's pause still does: the pop-up waits under the pause menu and goes on after it.
        bool Unscaled = false;

        void Reflect(Fields& f);
    };

    Settings settings;

    void Show(const std::string& text);
    void Show(const std::string& text, const Color& color);

    // The label on this object; nullptr when it has none.
    RichTextLabel* Label();
    // The World's frame count when it was last shown; -1 before.
    int ShownFrame() const { return shownFrame; }

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    Ref<RichTextLabel> textField;
    int shownFrame = -1;
    // The rise, fade and punch of the last Show, held while the game is paused.
    std::vector<std::shared_ptr<Tweener>> tweens;
    bool heldByPause = false;
};

} // namespace volley
