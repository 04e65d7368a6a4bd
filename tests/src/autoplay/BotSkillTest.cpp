/*
 * Checks how a bot's skill is made from text or from a number between 0 and 1. Three named skills
 * anchor the scale: novice at 0, median at 0.5 and expert at 1. The first test covers which texts
 * are accepted and what they give, the second walks the scale for order and smoothness.
 */
#include "src/autoplay/BotSkill.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using volley::BotSkill;

TEST(BotSkill, NamesAndNumbersFromZeroToOneAreSkillsAndNothingElseIs) {
    const struct {
        const char* text;
        std::optional<float> aimError; // empty: refused
        bool idle;
    } cases[] = {
        {"expert", BotSkill::Expert().AimError, false},
        {"median", BotSkill::Median().AimError, false},
        {"novice", BotSkill::Novice().AimError, false},
        {"idle", 0.f, true},
        {"1", BotSkill::Expert().AimError, false},
        {"0.5", BotSkill::Median().AimError, false},
        {"0", BotSkill::Novice().AimError, false},
        {"0.25", (BotSkill::Novice().AimError + BotSkill::Median().AimError) / 2.f, false},
        {"0.75", (BotSkill::Median().AimError + BotSkill::Expert().AimError) / 2.f, false},
        {"", std::nullopt, false},
        {"Expert", std::nullopt, false},
        {"expert ", std::nullopt, false},
        {"1.5", std::nullopt, false},
        {"-0.1", std::nullopt, false},
        {"0.5x", std::nullopt, false},
        {"nan", std::nullopt, false},
        {"inf", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const std::optional<BotSkill> skill = BotSkill::Parse(c.text);
        // Stops the test on a mismatch, so that below this point both optionals are either empty
        // or filled.
        ASSERT_EQ(skill.has_value(), c.aimError.has_value());
        if (!skill)
            continue;
        EXPECT_FLOAT_EQ(skill->AimError, *c.aimError);
        EXPECT_EQ(skill->Idle, c.idle);
    }
}

TEST(BotSkill, TheNumberRunsFromTheNoviceThroughTheMedianToTheExpertWithoutAJump) {
    const BotSkill novice = BotSkill::Novice(), expert = BotSkill::Expert();
    EXPECT_TRUE(novice.IgnoresMeter()) << "a new player touches whatever the needle shows";
    EXPECT_FALSE(BotSkill::Median().IgnoresMeter());
    EXPECT_EQ(expert.MeterSpread, 0.f) << "the expert waits for the middle";
    float last = BotSkill::FromNumber(0.f).ReactionSeconds;
    // Steps of 0.05 reach the median exactly at i = 10, so the join between the two halves of the
    // scale is covered too.
    for (int i = 1; i <= 20; ++i) {
        const BotSkill s = BotSkill::FromNumber(float(i) / 20.f);
        SCOPED_TRACE(s.Name);
        EXPECT_LE(s.ReactionSeconds, last) << "a better player is never slower";
        // Bounds the change between neighbouring steps, so a sudden drop anywhere on the scale
        // fails.
        EXPECT_LT(last - s.ReactionSeconds, 0.2f);
        last = s.ReactionSeconds;
    }
    EXPECT_FLOAT_EQ(last, expert.ReactionSeconds);
    // A skill made from a number is named by that number with two decimals.
    EXPECT_EQ(BotSkill::FromNumber(0.3f).Name, "0.30");
}

} // namespace
