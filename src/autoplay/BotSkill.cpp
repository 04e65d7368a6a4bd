/*
 * Builds the presets and turns a skill number or a word into a full set of play values. Parse
 * tries the four names first and hands only a checked number to FromNumber, which blends two
 * neighbouring presets field by field.
 */
#include "src/autoplay/BotSkill.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace volley {

BotSkill BotSkill::Expert() {
    return BotSkill{};
}

BotSkill BotSkill::Median() {
    BotSkill s;
    s.Name = "median";
    s.ReactionSeconds = 0.3f;
    s.ReactionSpread = 0.1f;
    s.AimError = 1.7f;
    s.LeadMean = 0.85f;
    s.LeadSpread = 0.2f;
    s.MeterSpread = 0.09f;
    s.FingerShare = 0.8f;
    return s;
}

BotSkill BotSkill::Novice() {
    BotSkill s;
    s.Name = "novice";
    s.ReactionSeconds = 0.8f;
    s.ReactionSpread = 0.3f;
    s.AimError = 2.2f;
    s.LeadMean = 0.4f;
    s.LeadSpread = 0.3f;
    // Exactly the threshold IgnoresMeter tests with >=, so the novice counts as ignoring the
    // meter, while mixing in even a little of the median falls below it.
    s.MeterSpread = IGNORES_METER;
    s.FingerShare = 0.4f;
    return s;
}

BotSkill BotSkill::IdlePlayer() {
    BotSkill s;
    s.Name = "idle";
    s.Idle = true;
    return s;
}

namespace {

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Idle and Name are not mixed: the result keeps the struct defaults until FromNumber sets the
// name.
BotSkill Mix(const BotSkill& a, const BotSkill& b, float t) {
    BotSkill s;
    s.ReactionSeconds = Mix(a.ReactionSeconds, b.ReactionSeconds, t);
    s.ReactionSpread = Mix(a.ReactionSpread, b.ReactionSpread, t);
    s.AimError = Mix(a.AimError, b.AimError, t);
    s.LeadMean = Mix(a.LeadMean, b.LeadMean, t);
    s.LeadSpread = Mix(a.LeadSpread, b.LeadSpread, t);
    s.MeterSpread = Mix(a.MeterSpread, b.MeterSpread, t);
    s.FingerShare = Mix(a.FingerShare, b.FingerShare, t);
    return s;
}

} // namespace

BotSkill BotSkill::FromNumber(float skill) {
    // Each half of the range is stretched to 0..1. For example, 0.75 gives t = 0.5 between median
    // and expert, so ReactionSeconds is 0.3 + (0.2 - 0.3) * 0.5 = 0.25.
    BotSkill s = skill <= 0.5f ? Mix(Novice(), Median(), skill / 0.5f)
                               : Mix(Median(), Expert(), (skill - 0.5f) / 0.5f);
    char name[16];
    std::snprintf(name, sizeof name, "%.2f", skill);
    s.Name = name;
    return s;
}

std::optional<BotSkill> BotSkill::Parse(const std::string& text) {
    if (text == "expert")
        return Expert();
    if (text == "median")
        return Median();
    if (text == "novice")
        return Novice();
    if (text == "idle")
        return IdlePlayer();
    // strtof reads nothing from an empty string and returns 0 with end at the terminator, so
    // without this test it would pass as the novice.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    // The end test refuses trailing text such as "0.5x"; isfinite is needed because NaN passes
    // both range comparisons.
    if (end != text.c_str() + text.size() || !std::isfinite(number) || number < 0.f || number > 1.f)
        return std::nullopt;
    return FromNumber(number);
}

} // namespace volley
