#pragma once

#include "src/Namespace.h"

#include <optional>
#include <string>

namespace volley {

// How well the autoplay bot plays: how long it takes to touch, how far off it aims and leads, how it
// times the swinging meter and how fast its finger drags. The spreads are those of normal draws the
// bot makes from its own seeded generator, one per touch or volley. The expert is the bot at its best,
// with nothing drawn; the novice and the median player are what a first-time and a typical player do.
struct BotSkill {
    std::string Name = "expert";
    // Taps the start screen and the result buttons only: the start tap's volley is all it shoots.
    bool Idle = false;
    // Seconds from being able to shoot to the touch (mean and spread of a normal draw).
    float ReactionSeconds = 0.2f;
    float ReactionSpread = 0.f;
    // Metres between the point the bot means to hit and where it lets the aim go, per axis on the
    // ground, drawn once a volley.
    float AimError = 0.f;
    // How much of an enemy's walk during the flight the bot leads by (1: all of it), drawn once a volley.
    float LeadMean = 1.f;
    float LeadSpread = 0.f;
    // Seconds between the needle passing the middle and the touch; 0 waits for the middle as the expert
    // does, and at IGNORES_METER or more the bot touches whenever it is ready, whatever the needle shows.
    float MeterSpread = 0.f;
    // Share of the bot's full finger speed its drag moves at.
    float FingerShare = 1.f;

    static constexpr float IGNORES_METER = 0.5f;

    static BotSkill Expert();
    static BotSkill Median();
    static BotSkill Novice();
    static BotSkill IdlePlayer();
    // 0 is the novice, 0.5 the median player, 1 the expert; values between mix their neighbours.
    static BotSkill FromNumber(float skill);
    // "idle", "novice", "median", "expert" or a number from 0 to 1; empty for anything else.
    static std::optional<BotSkill> Parse(const std::string& text);

    bool IgnoresMeter() const { return MeterSpread >= IGNORES_METER; }
};

} // namespace volley
