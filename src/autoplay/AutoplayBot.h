#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"
#include "src/autoplay/BotSkill.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class ScriptedInput;
}

namespace arcade {
class LevelManager;
}

namespace volley {

class AIBehaviour;
class ArcherBehaviour;
class PlayerBehaviour;

// Plays the game through the pointer, as a finger would: a tap on the start screen, then for every
// volley a touch, a drag that walks the aim mark onto the living enemies, a release, and a wait for
// the shot; on the result screen it presses the button. It reports one line per level and a summary,
// and fails the run when a level takes longer than FrameCap frames or an error is logged.
class AutoplayBot : public Component {
public:
    struct LevelResult {
        int32_t level = 0;
        std::string templateName;
        bool won = false;
        int32_t volleys = 0;
        int32_t score = 0;
        int32_t frames = 0;
        // The lowest count left on the base's defences when the level ended.
        int32_t baseHealth = 0;
        // Coins collected in the level.
        int32_t coins = 0;
        // The win's rating, 0 for a loss; -1 in a game that rates no level.
        int32_t stars = -1;
    };

    // Completed levels after which the bot asks the game to quit; 0 plays on.
    int32_t Levels = 0;
    // The bot also quits once it has won this level; 0 plays on.
    int32_t LastLevel = 0;
    // On each start screen, buys the cheapest upgrade the coins cover, as a player would.
    bool BuyUpgrades = false;
    // How well it plays (the expert by default), and the seed of its draws.
    BotSkill Skill;
    uint32_t Seed = 1;
    // Frames a level may take before the run is failed, counted in every state from the end of the
    // level before (or the bot's start) to this level's result: a game stuck on a screen fails too.
    int32_t FrameCap = 60 * 150;
    // Inches a finger moves in one frame at most.
    float FingerSpeed = 0.35f;
    // Metres from the wanted aim point at which the bot lets go.
    float AimTolerance = 0.3f;
    // How far ahead of an enemy's walk the bot aims, as a share of the real time its arrows take to
    // come down: the enemies keep their pace through the slow motion that stretches the flight.
    float LeadScale = 1.f;
    // The needle angles, in degrees from the middle, of the aim meter's biggest and second volley.
    static constexpr float PerfectNeedleAngle = 5.f;
    static constexpr float BigNeedleAngle = 26.f;
    // Frames the bot waits before touching, so that its play reads like a person's in a capture.
    int32_t ThinkFrames = 12;

    // Where the per-level lines and the summary go (default: the log).
    std::function<void(const std::string&)> Output;

    const std::vector<LevelResult>& Results() const { return results; }
    // 0 when every level ended within the cap and nothing logged an error, else 1.
    int ExitStatus() const { return failed || errors > 0 ? 1 : 0; }
    bool Finished() const { return finished; }
    // Enemies whose walk the bot follows to lead its aim: those of the current level only.
    size_t TrackedEnemies() const { return lastEnemyPositions.size(); }
    static std::string Describe(const LevelResult& result);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void Reflect(Fields& f) override;

private:
    enum class Phase { WaitForStart, Aim, WaitForShot, WaitForResult, Done };

    void UpdateStart();
    void UpdateAim();
    void UpdateShot();
    void UpdateResult();
    void EndLevel(bool won);
    void Finish(const std::string& why);
    void Say(const std::string& line) const;
    // Fails the run when the level has not ended within FrameCap frames, whatever the state.
    bool CapReached(const LevelManager* level);

    bool PressAndRelease(glm::vec2 pixels);
    glm::vec2 ScreenSize() const;
    float Dpi() const;
    // The point the volley should come down on, or false when no enemy is alive.
    bool ChooseAimPoint(glm::vec3& point);
    // Real seconds from a release to the volley coming down `range` metres away.
    float LandingDelay(float range) const;
    // How far the aim meter's needle is from the middle, in degrees; 0 without a meter.
    float MeterNeedleAngle() const;
    PlayerBehaviour* Player() const;
    std::vector<AIBehaviour*> LevelEnemies() const;
    void TrackEnemies();
    static int32_t Coins();
    void BuyCheapestUpgrade();
    // The skill's draws, from the bot's own generator: the game's random state is never touched.
    float Normal(float mean, float spread);
    int32_t ReactionFrames();
    void DrawVolleyErrors();
    // Follows the needle's passes through the middle; says when the skill's touch is due.
    void WatchMeter();
    bool MeterSaysTouch();

    engine::ScriptedInput* input = nullptr;
    int logListener = -1;
    int errors = 0;
    bool failed = false;
    bool finished = false;

    Phase phase = Phase::WaitForStart;
    int32_t wait = 0;
    bool pressed = false;
    bool releaseNext = false;
    glm::vec2 pointer{0.f};
    int32_t aimFrames = 0;
    int32_t meterWait = 0;
    std::mt19937 dice;
    glm::vec3 aimOffset{0.f};
    float leadShare = 1.f;
    bool haveNeedle = false;
    float lastNeedle = 0.f;
    float lastNeedleTime = 0.f;
    float lastCrossing = -1.f;
    float halfSwing = 0.f;
    bool meterPlanned = false;
    float meterOffset = 0.f;
    float readySince = 0.f;
    float pressAt = -1.f;
    bool sawShooting = false;
    int32_t shotFrames = 0;

    LevelResult current;
    int32_t levelStartFrame = 0;
    int32_t coinsAtStart = 0;
    // The number of results when the bot last shopped, so it shops once per start screen.
    int32_t shoppedAfter = -1;
    // Where the frame cap's count began: the bot's first frame, then each level's result.
    int32_t capStartFrame = -1;
    std::vector<LevelResult> results;
    mutable Ref<PlayerBehaviour> cachedPlayer;
    std::unordered_map<uint64_t, glm::vec3> lastEnemyPositions;
    std::unordered_map<uint64_t, glm::vec3> enemyVelocities;
};

} // namespace volley
