#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>

namespace engine {
class RichTextLabel;
}

namespace volley {

// The lose card's word on the run: a lost level ends the run of won levels the score counts, so the
// card says the next try starts from 0, and whether the run that ended is the best one yet.
class RunEndNote : public Component {
public:
    Ref<RichTextLabel> NoteText;
    std::string Text = "The next run starts from 0";
    std::string BestRunText = "Your best run yet! The next starts from 0";

    // The note for a run that ended at `score` when the best is `best`.
    std::string NoteFor(int score, int best) const;

    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
};

} // namespace volley
