/*
 * Checks which template each level number gets, mostly by spelling the answers as a string with
 * one letter per level. The regular list plays once in order and then draws from the pieces that
 * waited longest, while special pieces take fixed levels. Choices depend only on the templates and
 * the level number, so one fixture can serve as the reference for another that is asked in a
 * different order. The provider's map of remembered choices and the selector's random state are
 * inspected to tell a lookup from a new draw.
 */
#include "LevelGenerationFixture.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>

using namespace arcade;
using volleytest::LevelGenerationFixture;

namespace {

// A list of regular templates and the sequence it must give; the length of firstLevels also sets
// how many levels are asked.
struct CycleCase {
    const char* templates;
    const char* firstLevels;
};

// Half of two or three templates, rounded down, is a single piece, so the draw has no choice but
// the one that waited longest. After ABC, at level 4, A waited 3, B 2 and C 1, so A plays and the
// cycle repeats.
TEST(LevelSelection, FewRegularLevelsPlayInOrderThenCycle) {
    const CycleCase cases[] = {
        {"A", "AAAAAAAA"},
        {"AB", "ABABABABABAB"},
        {"ABC", "ABCABCABCABC"},
    };
    for (const CycleCase& c : cases) {
        LevelGenerationFixture f;
        f.Build(f.Templates(c.templates));
        EXPECT_EQ(f.Sequence(static_cast<int>(std::string(c.firstLevels).size())), c.firstLevels)
            << c.templates;
    }
}

TEST(LevelSelection, BeyondTheListEachLevelIsOneOfTheHalfThatWaitedLongest) {
    LevelGenerationFixture f;
    f.Build(f.Templates("ABCDEF"));
    const std::string sequence = f.Sequence(60);
    EXPECT_EQ(sequence.substr(0, 6), "ABCDEF");
    std::map<char, int> lastPlayed;
    for (int level = 1; level <= 60; ++level) {
        const char chosen = sequence[level - 1];
        // The first six levels play the list in order, which also fills lastPlayed with all six
        // names before the first check.
        if (level > 6) {
            // The three templates with the largest distance since their last level.
            std::vector<std::pair<int, char>> waits;
            for (const auto& [name, last] : lastPlayed)
                waits.push_back({level - last, name});
            // Sorting through reverse iterators puts the longest wait first. Waits cannot tie,
            // since each level plays one template. At level 7 A waited 6, B 5 and C 4, so one of
            // these three must come.
            std::sort(waits.rbegin(), waits.rend());
            std::set<char> longest{waits[0].second, waits[1].second, waits[2].second};
            EXPECT_TRUE(longest.count(chosen)) << "level " << level << " chose " << chosen;
        }
        // Recorded after the check, so that a wait is measured against earlier levels only.
        lastPlayed[chosen] = level;
    }
}

TEST(LevelSelection, SpecialPiecesTakeTheirLevelsWithoutConsumingRegularOnes) {
    struct Case {
        int from;
        int repeat;
        const char* first30;
    };
    // From 5 with Repeat 10 gives levels 5, 15 and 25; Repeat 0 gives level 5 alone; From 40 lies
    // beyond the 30 levels asked. The regular order goes on around S: B at level 4 is followed by
    // A at level 6.
    const Case cases[] = {
        {5, 10, "ABABSABABABABASBABABABABSABABA"},
        {5, 0, "ABABSABABABABABABABABABABABABA"},
        {1, 1, "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
        {40, 10, "ABABABABABABABABABABABABABABAB"},
    };
    for (const Case& c : cases) {
        LevelGenerationFixture f;
        std::vector<engine::Ref<engine::SceneObject>> regular = f.Templates("AB");
        f.Build(regular,
                {SpecialPiece{engine::Ref<engine::SceneObject>(&f.Template("S")), c.from, c.repeat}});
        EXPECT_EQ(f.Sequence(30), c.first30) << "From " << c.from << " Repeat " << c.repeat;
    }
}

TEST(LevelSelection, ATemplateBothSpecialAndRegularSharesOneHistory) {
    LevelGenerationFixture f;
    std::vector<engine::Ref<engine::SceneObject>> regular = f.Templates("ABC");
    // A is also pinned to level 2, and that play counts for the regular draw too.
    f.Build(regular, {SpecialPiece{regular[0], 2, 0}});
    // 1 A, 2 A (special), 3 B, 4 C, 5: A waited 3, B 2, C 1: A.
    EXPECT_EQ(f.Sequence(5), "AABCA");
}

TEST(LevelSelection, ChoicesAreFilledFromLevelOneAndNeverRedrawn) {
    LevelGenerationFixture direct;
    direct.Build(direct.Templates("ABCDE"));
    const std::string expected = direct.Sequence(12);

    LevelGenerationFixture f;
    f.Build(f.Templates("ABCDE"));
    const engine::Ref<engine::SceneObject> seventh = f.manager->GetTemplate(7);
    // Asking for level 7 first makes the provider choose levels 1 to 7, because each draw depends
    // on the plays before it.
    EXPECT_EQ(f.provider->map.size(), 7u);
    EXPECT_EQ(seventh->Name(), std::string(1, expected[6]));

    const Random::State selectorState = f.provider->selector->Selector.RandomState();
    EXPECT_EQ(f.manager->GetTemplate(3)->Name(), std::string(1, expected[2]));
    EXPECT_EQ(f.provider->map.size(), 7u) << "a level asked before is looked up, not drawn";
    // An unchanged random state shows that the answer for level 3 cost no draw.
    EXPECT_EQ(f.provider->selector->Selector.RandomState(), selectorState);
    // Levels 1 to 7 come from the map and 8 to 12 are drawn now, continuing the same history.
    EXPECT_EQ(f.Sequence(12), expected) << "the order of the questions changes no answer";
}

TEST(LevelSelection, ALongRunRemembersOnlyTheLatestChoicesAndGivesOlderLevelsTheSameAnswers) {
    // Three times what the map can hold, so most answers have been forgotten by the end and must
    // be worked out again.
    constexpr int kLevels = 3 * LevelSelector::kRememberedLevels;
    LevelGenerationFixture reference;
    reference.Build(reference.Templates("ABCDEF"));
    const std::string expected = reference.Sequence(kLevels);

    LevelGenerationFixture f;
    f.Build(f.Templates("ABCDEF"));
    // A single question for the last level runs through the choices before it, and the map drops
    // older ones on the way.
    EXPECT_EQ(f.manager->GetTemplate(kLevels)->Name(), std::string(1, expected.back()));
    ASSERT_EQ(f.provider->map.size(), static_cast<size_t>(LevelSelector::kRememberedLevels));
    EXPECT_EQ(f.provider->map.rbegin()->first, kLevels);
    EXPECT_EQ(f.provider->occurrency.size(), 6u) << "one entry per template";

    const Random::State selectorState = f.provider->selector->Selector.RandomState();
    EXPECT_EQ(f.Sequence(kLevels), expected) << "older levels are chosen again, alike";
    // Working out a forgotten level must leave the live random state alone, or the levels still to
    // come would change.
    EXPECT_EQ(f.provider->selector->Selector.RandomState(), selectorState);
    EXPECT_EQ(f.provider->map.size(), static_cast<size_t>(LevelSelector::kRememberedLevels));
    // The reference was asked each level in order and this fixture went back to old levels in
    // between; the next new level must still agree.
    EXPECT_EQ(f.manager->GetTemplate(kLevels + 1)->Name(),
              reference.manager->GetTemplate(kLevels + 1)->Name())
        << "the live history goes on where it was";
}

// The names of levels `from` to `to`, asked in that order.
std::string Names(LevelGenerationFixture& f, int from, int to) {
    std::string names;
    // The loop leaves from inside, after `to` has been asked, so both ends are included and the
    // counter does not step past `to`. Names(f, 5, 3) asks 5, 4, 3.
    for (int level = from;; level += from <= to ? 1 : -1) {
        names += f.manager->GetTemplate(level)->Name();
        if (level == to)
            break;
    }
    return names;
}

// A stored level can be any number up to the highest one the tracker keeps: its template must not
// depend on how the run got there, and finding it must not fill every level below it.
TEST(LevelSelection, AFarLevelIsChosenFromItsBlockAloneAndAlikeHoweverItIsReached) {
    constexpr int kBlock = LevelSelector::kBlockLevels;
    constexpr int kHighest = std::numeric_limits<int>::max() - 1;
    // The first case opens the second block, the next lies inside a later one, and the last ends
    // exactly on kHighest, since 40 is added to the start below.
    for (const int level : {kBlock + 1, 5 * kBlock + 17, 1'000'000'000, kHighest - 40}) {
        LevelGenerationFixture forward;
        forward.Build(forward.Templates("ABCDEF"));
        const std::string upward = Names(forward, level, level + 40);
        EXPECT_LE(forward.provider->map.size(), static_cast<size_t>(LevelSelector::kRememberedLevels))
            << level;

        // A new fixture, because the first one already remembers answers. This one meets the
        // highest level first and then walks back.
        LevelGenerationFixture backward;
        backward.Build(backward.Templates("ABCDEF"));
        const std::string downward = Names(backward, level + 40, level);
        // Downward begins with the highest level, so it is reversed before the comparison.
        EXPECT_EQ(std::string(downward.rbegin(), downward.rend()), upward) << level;
    }
}

TEST(LevelSelection, ARunThatCrossesIntoTheNextBlockPlaysWhatAFreshStartThereWould) {
    constexpr int kBlock = LevelSelector::kBlockLevels;
    LevelGenerationFixture run;
    run.Build(run.Templates("ABCDE"),
              {SpecialPiece{engine::Ref<engine::SceneObject>(&run.Template("S")), 4, 7}});
    // Played from level 1 without a gap, through three whole blocks and 30 levels into the fourth.
    const std::string played = Names(run, 1, 3 * kBlock + 30);

    LevelGenerationFixture fresh;
    fresh.Build(fresh.Templates("ABCDE"),
                {SpecialPiece{engine::Ref<engine::SceneObject>(&fresh.Template("S")), 4, 7}});
    // The starts at kBlock + 1 and 3 * kBlock + 1 open a block. The middle one asks the last six
    // levels of the second block and then 24 of the third, so it crosses a border. Level n is
    // letter n - 1 of `played`, hence start - 1.
    for (const int start : {kBlock + 1, 2 * kBlock - 5, 3 * kBlock + 1})
        EXPECT_EQ(Names(fresh, start, start + 29), played.substr(start - 1, 30)) << start;
    // Special levels are counted from level 1, here 4, 11, 18 and so on, and do not start over
    // with a block.
    for (int level = 4; level <= 3 * kBlock + 30; level += 7)
        EXPECT_EQ(played[level - 1], 'S') << "the special piece keeps its levels in every block, " << level;
}

// Past the first block, each block starts as if the regular levels had just been played in list
// order, and then draws as the first block does: from the half that waited longest.
TEST(LevelSelection, ALaterBlockDrawsFromTheHalfThatWaitedLongest) {
    constexpr int kStart = 7 * LevelSelector::kBlockLevels + 1;
    LevelGenerationFixture f;
    f.Build(f.Templates("ABCDEF"));
    const std::string sequence = Names(f, kStart, kStart + 59);
    std::map<char, int> lastPlayed;
    // Writes the assumed history: A at kStart - 6 up to F at kStart - 1. At kStart the waits are
    // therefore 6 for A down to 1 for F, and the first draw is among A, B and C.
    for (int j = 0; j < 6; ++j)
        lastPlayed["ABCDEF"[j]] = kStart - 6 + j;
    for (int i = 0; i < 60; ++i) {
        const int level = kStart + i;
        std::vector<std::pair<int, char>> waits;
        for (const auto& [name, last] : lastPlayed)
            waits.push_back({level - last, name});
        std::sort(waits.rbegin(), waits.rend());
        const std::set<char> longest{waits[0].second, waits[1].second, waits[2].second};
        EXPECT_TRUE(longest.count(sequence[i])) << "level " << level << " chose " << sequence[i];
        lastPlayed[sequence[i]] = level;
    }
}

TEST(LevelSelection, LevelZeroOrBelowIsEmptyAndChangesNothing) {
    LevelGenerationFixture f;
    f.Build(f.Templates("ABC"));
    const Random::State selectorState = f.provider->selector->Selector.RandomState();
    // Such a level gives null before anything is filled: no choice is stored, no play is counted
    // and no random number is drawn.
    for (int level : {0, -1, -40}) {
        EXPECT_EQ(f.manager->GetTemplate(level), nullptr) << level;
        EXPECT_TRUE(f.provider->map.empty());
        EXPECT_TRUE(f.provider->occurrency.empty());
        EXPECT_EQ(f.provider->selector->Selector.RandomState(), selectorState);
    }
}

TEST(LevelSelection, TheGlobalGeneratorIsNeitherUsedNorDisturbed) {
    LevelGenerationFixture reference;
    reference.Build(reference.Templates("ABCDEF"));
    const std::string expected = reference.Sequence(40);

    // Seeded before the fixture is built, so a selector that took its seed from the global
    // generator would give another sequence than the reference.
    Random::InitState(12345);
    LevelGenerationFixture f;
    f.Build(f.Templates("ABCDEF"));
    std::string sequence;
    for (int level = 1; level <= 40; ++level) {
        const Random::State before = Random::GetState();
        sequence += f.manager->GetTemplate(level)->Name();
        EXPECT_EQ(Random::GetState(), before) << "level " << level;
        Random::Value(); // another user of the global generator between two levels
    }
    EXPECT_EQ(sequence, expected);
}

TEST(LevelSelection, NoTemplateForALevelGivesEmptyWithoutBreakingTheNumbering) {
    LevelGenerationFixture f;
    f.Build({}, {SpecialPiece{engine::Ref<engine::SceneObject>(&f.Template("S")), 3, 0}});
    // Sequence writes "-" for a level without a template.
    EXPECT_EQ(f.Sequence(4), "--S-");
    // Empty answers are stored too, so levels 1, 2 and 4 count in the map beside level 3.
    EXPECT_EQ(f.provider->map.size(), 4u);
    // GetTemplate gives null for such a level, but Generate has nothing to clone and throws.
    EXPECT_THROW(f.manager->Generate(1), engine::InvalidReferenceError);
    EXPECT_TRUE(f.collector->Collection().empty()) << "a failed generation leaves nothing behind";
}

TEST(LevelSelection, ResettingIsNotSupported) {
    LevelGenerationFixture f;
    f.Build(f.Templates("AB"));
    // Each of these calls throws, so a caller cannot mistake it for a reset that took place.
    EXPECT_THROW(f.manager->ResetGeneration(), engine::NotImplementedError);
    EXPECT_THROW(f.provider->ResetState(), engine::NotImplementedError);
    EXPECT_THROW(f.generator->ResetPosition(), engine::NotImplementedError);
    EXPECT_THROW(f.provider->selector->Selector.Reset(), engine::NotImplementedError);
}

// The sequence is part of the game: a level number must keep its template across releases. These are
// the first 30 levels for 1 to 6 regular templates, without and with special pieces (S from 4 every
// 7 levels, T at 10 only, U at 18 only, where it meets S).
TEST(LevelSelection, GoldenTable) {
    const char* const templates[] = {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF"};
    // Rows here and in `special` are matched to `templates` by index. A change to the draw, its
    // seed or the number of draws per level shows up from four templates on; with fewer, the rows
    // are plain cycles.
    const char* const plain[] = {
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "ABABABABABABABABABABABABABABAB", "ABCABCABCABCABCABCABCABCABCABC",
        "ABCDACBADBCDABDCADCABDCABDCBDC", "ABCDEACBEDCAEBDACEDACBEDACBEAC", "ABCDEFADBFCDEFBADCEABCDFEACDFA",
    };
    // Level 18 is 4 + 2 * 7, so S and U both claim it, and U takes it. Without S, T and U, a row
    // is the first 25 letters of its plain row, because special pieces use up no regular choice.
    const char* const special[] = {
        "AAASAAAAATSAAAAAAUAAAAAASAAAAA", "ABASBABABTSABABABUABABABSABABA", "ABCSABCABTSCABCABUCABCABSCABCA",
        "ABCSDACBATSDBCDABUDCADCASBDCAB", "ABCSDEACBTSEDCAEBUDACEDASCBEDA", "ABCSDEFADTSBFCDEFUBADCEASBCDFE",
    };
    for (int i = 0; i < 6; ++i) {
        for (bool withSpecial : {false, true}) {
            LevelGenerationFixture f;
            std::vector<SpecialPiece> pieces;
            if (withSpecial) {
                pieces.push_back(SpecialPiece{engine::Ref<engine::SceneObject>(&f.Template("S")), 4, 7});
                pieces.push_back(SpecialPiece{engine::Ref<engine::SceneObject>(&f.Template("T")), 10, 0});
                pieces.push_back(SpecialPiece{engine::Ref<engine::SceneObject>(&f.Template("U")), 18, 0});
            }
            f.Build(f.Templates(templates[i]), pieces);
            const std::string sequence = f.Sequence(30);
            EXPECT_EQ(sequence, withSpecial ? special[i] : plain[i])
                << templates[i] << (withSpecial ? " with special" : "");
        }
    }
}

} // namespace
