/*
 * Checks text helpers, and one call that throws, against fixed expected results. Several tests run
 * a small table of inputs through a static function and stream the input into the failure message,
 * so that a broken row names itself. The tests share only the type that pairs input with output,
 * keep no state between them, and can run in any order.
 */
#include "src/utilities/StringExtensions.h"

#include "src/utilities/GenericExtensions.h"

#include <gtest/gtest.h>
#include <string>

using namespace arcade;

namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(StringExtensions, DisplayValuesSeparateWordsWithoutDoubleSpaces) {
    const Case cases[] = {{"", ""},
                          {"MusicMuted", "Music Muted"},
                          {"ABC", "A B C"},
                          {"A BC", "A B C"},
                          {"x", "x"},
                          {"already Spaced", "already Spaced"},
                          {"lowerUpper", "lower Upper"}};
    for (const Case& c : cases)
        EXPECT_EQ(StringExtensions::ToDisplayValue(c.in), c.out) << c.in;
}

TEST(StringExtensions, SetColorWritesRgbaInUpperCaseHexOrTheGivenText) {
    EXPECT_EQ(StringExtensions::SetColor("Win", Color(1, 0, 0, 1)), "<color=FF0000FF>Win</color>");
    // Each channel is clamped to 0..1 and scaled to 255: 0.5 gives 127.5, rounded up to 128 or 80
    // in hex, 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(StringExtensions::SetColor("x", Color(0.5f, 2.f, -1.f, 0.f)), "<color=80FF0000>x</color>")
        << "channels are clamped and rounded";
    EXPECT_EQ(StringExtensions::SetColor("x", "#abc"), "<color=#abc>x</color>");
}

TEST(StringExtensions, ReplaceSplitsDropsEmptyPiecesAndJoins) {
    // The split yields empty, a, empty, b, c, empty; dropping the empty pieces before joining
    // keeps stray dashes out of the result.
    EXPECT_EQ(StringExtensions::Replace(",a,,b;c;", std::vector<std::string>{",", ";"}, "-"), "a-b-c");
    EXPECT_EQ(StringExtensions::Replace("a--b-c", std::vector<std::string>{"-", "--"}, "+"), "a+b+c")
        << "the first listed separator wins";
    EXPECT_EQ(StringExtensions::Replace("a<>b", std::vector<std::string>{"<>", ""}, "/"), "a/b")
        << "an empty separator is ignored";
    EXPECT_EQ(StringExtensions::Replace("x y  z", std::vector<char>{' '}, "_"), "x_y_z");
    // Text made only of separators leaves no pieces, so not even the joining text appears.
    EXPECT_EQ(StringExtensions::Replace(";;", std::vector<char>{';'}, "_"), "");
}

TEST(StringExtensions, FileAndClassNamesLoseThePortableForbiddenCharacters) {
    // The letters after \x01 and \x7f are not hex digits, so each escape ends there; a letter from
    // a to f in that place would be read as part of the character code.
    const Case fileNames[] = {
        {"", ""}, {"a<b>c:d\"e/f\\g|h?i*j\tk\x01l\x7fm", "abcdefghijklm"}, {"Skin 1 (red)", "Skin 1 (red)"}};
    for (const Case& c : fileNames)
        EXPECT_EQ(StringExtensions::ToValidFileName(c.in), c.out) << c.in;
    const Case classNames[] = {{"My Class (1)", "MyClass1"}, {"List[int]{x}/y", "Listintxy"}, {"", ""}};
    for (const Case& c : classNames)
        EXPECT_EQ(StringExtensions::ToValidClassName(c.in), c.out) << c.in;
    // Nine punctuation marks, the 32 control codes below the space, and 0x7f.
    EXPECT_EQ(StringExtensions::INVALID_FILE_NAME_CHARACTERS().size(), 9u + 32u + 1u);
}

TEST(StringExtensions, TitleCaseFollowsEnglishRulesAndTheUnmodifiedFormOnlyRaises) {
    // A word wholly in capitals is kept, while hELLO is lowered after its first letter.
    const Case titles[] = {{"hello world", "Hello World"},
                           {"NASA rocket", "NASA Rocket"},
                           {"hELLO", "Hello"},
                           {"don't stop", "Don't Stop"},
                           {"3rd place", "3rd Place"},
                           {"", ""},
                           {"mixed-case words", "Mixed-Case Words"}};
    for (const Case& c : titles)
        EXPECT_EQ(StringExtensions::ToTitleCase(c.in), c.out) << c.in;
    // Only a letter at the start or after white space changes here; the rest of wORLD keeps its
    // case.
    const Case unmodified[] = {
        {"hello wORLD", "Hello WORLD"}, {" lead", " Lead"}, {"", ""}, {"a\tb\nc", "A\tB\nC"}};
    for (const Case& c : unmodified)
        EXPECT_EQ(StringExtensions::ToTitleCaseUnmodified(c.in), c.out) << c.in;
}

TEST(StringExtensions, TaggedDisplayValuesCutTheTagOnlyWhenTheValueEndsWithIt) {
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("PlayerController", "Controller"),
              "[Controller] Player");
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("Level", "Panel"), "[Panel] Level");
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("ScorePanel", "Panel", 0), "[Panel] Score Panel");
    // Six characters come off the ten of ScorePanel before the words are spaced; spacing first
    // would have left "Score".
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("ScorePanel", "Panel", 6), "[Panel] Scor");
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("Panel", "Panel", 99), "[Panel] ")
        << "no crash past the start";
    EXPECT_EQ(StringExtensions::ToTaggedDisplayValue("ScorePanel", "Panel", -2), "[Panel] Score Panel");
}

TEST(GenericExtensions, InvokeStaticConstructorAlwaysFailsWithItsMessage) {
    try {
        // FAIL returns from the test, so the catch block runs only if the call throws.
        GenericExtensions::InvokeStaticConstructor(42, {});
        FAIL() << "no error";
    } catch (const NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "There is some kind of problem. Not a problem to call base class static "
                               "constructor though. Weird.");
    }
}

} // namespace
