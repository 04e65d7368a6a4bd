/*
 * Picks one of two texts when a level is lost, by comparing the run's score with the best score,
 * and writes it to the label.
 */
#include "src/screens/RunEndNote.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"

namespace volley {

ENGINE_COMPONENT(RunEndNote);

void RunEndNote::Reflect(Fields& f) {
    f("NoteText", NoteText);
    f("Text", Text);
    f("BestRunText", BestRunText);
}

std::string RunEndNote::NoteFor(int score, int best) const {
    // A tie counts as a best run: 40 against 40 gives BestRunText, 39 against 40 gives Text. The
    // first test keeps 0 against 0 from counting.
    return score > 0 && score >= best ? BestRunText : Text;
}

void RunEndNote::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    Listen(level->OnLevelLose(), [this] {
        const Ref<ScoreManager> score = ScoreManager::Instance();
        if (NoteText && score)
            NoteText->SetText(NoteFor(score->Score(), score->BestScore()));
    });
}

} // namespace volley
