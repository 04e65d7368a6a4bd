#include "src/autoplay/AutoplayBot.h"

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "src/core/CoinsManager.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/LevelStars.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/gameplay/UpgradeCatalog.h"
#include "src/gameplay/UpgradesManager.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/AimPanel.h"
#include "src/screens/LosePanel.h"
#include "src/screens/PlayingPanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace volley {

ENGINE_COMPONENT(AutoplayBot);

void AutoplayBot::Reflect(Fields& f) {
    f("Levels", Levels);
    f("LastLevel", LastLevel);
    f("BuyUpgrades", BuyUpgrades);
    f("FrameCap", FrameCap);
    f("FingerSpeed", FingerSpeed);
    f("AimTolerance", AimTolerance);
    f("LeadScale", LeadScale);
    f("ThinkFrames", ThinkFrames);
    f("Seed", Seed);
}

namespace {

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.f, v.z};
}

// The first button under an open panel, where the bot's finger goes on a result screen.
engine::Button* ButtonOf(ZelPanel* panel) {
    if (!panel || !panel->IsOpened())
        return nullptr;
    return panel->Owner().GetComponentInChildren<engine::Button>();
}

// Averages two opposite corners: (100, 50) and (300, 110) give (200, 80). A component without a
// RectTransform gives the origin.
glm::vec2 CentreOf(const engine::Component& component) {
    const auto* rect = component.GetComponent<engine::RectTransform>();
    if (!rect)
        return {0.f, 0.f};
    const auto corners = rect->GetWorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

} // namespace

std::string AutoplayBot::Describe(const LevelResult& r) {
    return "level " + std::to_string(r.level) + "  " + r.templateName + "  " + (r.won ? "won" : "lost") +
           "  volleys " + std::to_string(r.volleys) + "  score " + std::to_string(r.score) + "  frames " +
           std::to_string(r.frames) + "  base " + std::to_string(r.baseHealth) + "  coins " +
           std::to_string(r.coins) + (r.stars >= 0 ? "  stars " + std::to_string(r.stars) : "");
}

void AutoplayBot::OnCreate() {
    // The bot can act only through a scripted input source; with another kind the cast gives null
    // and the run ends at once.
    input = dynamic_cast<engine::ScriptedInput*>(&World::Current().GetInputSource());
    if (!input)
        Finish("the bot needs scripted input");
    // The listener captures this, so OnDestroy has to remove it before the bot is gone. The count
    // feeds ExitStatus and the summary.
    logListener = engine::Log::AddListener([this](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Error)
            ++errors;
    });
}

void AutoplayBot::OnFirstFrame() {
    // After whoever made the bot has set its seed.
    dice.seed(Seed);
}

void AutoplayBot::OnDestroy() {
    if (logListener >= 0)
        engine::Log::RemoveListener(logListener);
    logListener = -1;
}

void AutoplayBot::Say(const std::string& line) const {
    if (Output)
        Output(line);
    else
        engine::Log::Info(line);
}

glm::vec2 AutoplayBot::ScreenSize() const {
    return World::Current().GetInput().screenSize;
}

float AutoplayBot::Dpi() const {
    // A density of zero or less counts as 160 pixels per inch; otherwise the drag in UpdateAim,
    // worked out in inches, would not move the finger.
    const float dpi = World::Current().GetInput().dpi;
    return dpi > 0.f ? dpi : 160.f;
}

// Spreads a tap over two calls: the first puts the finger down and returns false, the second lifts
// it and returns true. The position matters only on the first. Since pressed is shared with the
// aiming drag, a call made with the finger still down only lifts it.
bool AutoplayBot::PressAndRelease(glm::vec2 pixels) {
    if (!pressed) {
        input->SetMousePosition(pixels);
        input->SetMouseButton(0, true);
        pressed = true;
        return false;
    }
    input->SetMouseButton(0, false);
    pressed = false;
    return true;
}

void AutoplayBot::OnUpdate() {
    if (phase == Phase::Done || !input)
        return;
    Ref<LevelManager> levelRef = LevelManager::Instance();
    LevelManager* level = levelRef ? &*levelRef : nullptr;
    if (CapReached(level) || !level)
        return;
    // A paused game waits for the player, finger and all.
    if (level->IsPaused())
        return;
    TrackEnemies();
    switch (phase) {
    case Phase::WaitForStart:
        UpdateStart();
        break;
    case Phase::Aim:
        UpdateAim();
        break;
    case Phase::WaitForShot:
        UpdateShot();
        break;
    case Phase::WaitForResult:
        UpdateResult();
        break;
    case Phase::Done:
        break;
    }
}

bool AutoplayBot::CapReached(const LevelManager* level) {
    if (capStartFrame < 0)
        capStartFrame = Time::frameCount();
    if (Time::frameCount() - capStartFrame <= FrameCap)
        return false;
    // Where it stuck tells a level that never ends from a game that never gets back to playing.
    std::string where = "no level manager";
    if (level) {
        switch (level->LevelState()) {
        case LevelStateType::Playing:
            where = "playing";
            break;
        case LevelStateType::Paused:
            where = "paused";
            break;
        case LevelStateType::Won:
            where = "won, never completed";
            break;
        case LevelStateType::Lost:
            where = "lost, never completed";
            break;
        case LevelStateType::NotPlaying:
            where = "never started";
            break;
        }
    }
    failed = true;
    Say("level " + (level ? std::to_string(level->Level()) : std::string("?")) + " did not end within " +
        std::to_string(FrameCap) + " frames (" + where + ")");
    Finish("frame cap reached");
    return true;
}

void AutoplayBot::UpdateStart() {
    LevelManager& level = *LevelManager::Instance();
    if (level.IsPlaying()) {
        // The tap that started the level is let go before the first aim.
        if (pressed) {
            PressAndRelease({});
            return;
        }
        current = {};
        current.level = level.Level();
        if (Ref<SceneObject> built = LevelGenerationManager::Instance()
                                         ? LevelGenerationManager::Instance()->GetLevel()
                                         : Ref<SceneObject>())
            current.templateName = built->Name();
        levelStartFrame = Time::frameCount();
        coinsAtStart = Coins();
        phase = Phase::Aim;
        wait = ReactionFrames();
        return;
    }
    auto* start = PanelManager::GetPanel<StartPanel>();
    if (!start || !start->IsOpened())
        return;
    if (BuyUpgrades && shoppedAfter != int32_t(results.size())) {
        shoppedAfter = int32_t(results.size());
        BuyCheapestUpgrade();
    }
    // The last level asked for has been completed: the next one is built and stored, so quit here.
    const bool lastWon =
        LastLevel > 0 && !results.empty() && results.back().won && results.back().level >= LastLevel;
    if ((Levels > 0 && int32_t(results.size()) >= Levels) || lastWon) {
        Finish("");
        return;
    }
    if (wait > 0) {
        --wait;
        return;
    }
    const glm::vec2 size = ScreenSize();
    if (PressAndRelease({size.x * 0.5f, size.y * 0.45f}))
        wait = ThinkFrames;
}

// The level's player, found again only when the one kept is gone, marked or switched off: several
// reads a frame would otherwise each walk the world.
PlayerBehaviour* AutoplayBot::Player() const {
    if (!cachedPlayer || cachedPlayer->IsMarkedForDestruction() || !cachedPlayer->IsActiveAndEnabled())
        cachedPlayer = Ref<PlayerBehaviour>(World::Current().FindFirst<PlayerBehaviour>());
    return cachedPlayer.Get();
}

// The enemies the player's aiming gathered for its level: a walk of the whole world for them each
// frame cost more than the rest of the bot.
std::vector<AIBehaviour*> AutoplayBot::LevelEnemies() const {
    std::vector<AIBehaviour*> enemies;
    if (PlayerBehaviour* player = Player())
        for (const Ref<AIBehaviour>& enemy : player->Enemies())
            if (enemy)
                enemies.push_back(enemy.Get());
    return enemies;
}

void AutoplayBot::TrackEnemies() {
    const float dt = Time::unscaledDeltaTime();
    // Only the enemies of this frame are kept: those of the levels behind would pile up on a long run.
    std::unordered_map<uint64_t, glm::vec3> positions, velocities;
    for (AIBehaviour* enemy : LevelEnemies()) {
        const glm::vec3 position = enemy->GetTransform().Position();
        const uint64_t id = enemy->InstanceId();
        if (auto last = lastEnemyPositions.find(id); last != lastEnemyPositions.end() && dt > 0.f)
            velocities[id] = (position - last->second) / dt;
        else if (auto v = enemyVelocities.find(id); v != enemyVelocities.end())
            velocities[id] = v->second;
        positions[id] = position;
    }
    lastEnemyPositions = std::move(positions);
    enemyVelocities = std::move(velocities);
}

float AutoplayBot::LandingDelay(float range) const {
    PlayerBehaviour* player = Player();
    ArcherBehaviour* archer = player ? player->GetComponent<ArcherBehaviour>() : nullptr;
    if (!archer || archer->ShootingForce <= 0.f)
        return 0.f;
    // The low arc at the launch speed (the arrows weigh 1), in game seconds from the release.
    constexpr float g = 9.81f;
    const float v = archer->ShootingForce;
    const float s = std::clamp(g * range / (v * v), 0.f, 1.f);
    const float angle = 0.5f * std::asin(s);
    const float game = archer->ShotPrepareTime + 2.f * v * std::sin(angle) / g;
    // Real seconds: the slow motion starts after TimeScaleDelay game seconds and lasts
    // TimeScaleInSeconds real ones; its easing in and out is counted as half the scale's change.
    const float delay = player->TimeScaleDelay;
    const float slow = std::clamp(
        0.5f * (player->ShootingTimeScale + 1.f) * 0.5f + 0.5f * player->ShootingTimeScale, 0.05f, 1.f);
    const float slowGame = slow * player->TimeScaleInSeconds;
    if (game <= delay)
        return game;
    if (game <= delay + slowGame)
        return delay + (game - delay) / slow;
    return delay + player->TimeScaleInSeconds + (game - delay - slowGame);
}

bool AutoplayBot::ChooseAimPoint(glm::vec3& point) {
    SceneObject* base = World::Current().FindWithTag("Player Body");
    const glm::vec3 home = base ? base->GetTransform().Position() : glm::vec3(0.f);
    AIBehaviour* urgent = nullptr;
    float nearest = std::numeric_limits<float>::max();
    std::vector<AIBehaviour*> alive;
    for (AIBehaviour* enemy : LevelEnemies()) {
        if (enemy->IsOutOfPlay())
            continue;
        alive.push_back(enemy);
        const float d = glm::length(Flat(enemy->GetTransform().Position() - home));
        if (d < nearest) {
            nearest = d;
            urgent = enemy;
        }
    }
    if (!urgent)
        return false;
    PlayerBehaviour* player = Player();
    const glm::vec3 from = player ? Flat(player->GetTransform().Position()) : glm::vec3(0.f);
    auto predicted = [&](AIBehaviour* enemy) {
        const auto v = enemyVelocities.find(enemy->InstanceId());
        const glm::vec3 velocity = v == enemyVelocities.end() ? glm::vec3(0.f) : v->second;
        const glm::vec3 now = Flat(enemy->GetTransform().Position());
        // Where the enemy is when arrows aimed at its meeting point come down; twice is close enough.
        glm::vec3 meet = now;
        for (int i = 0; i < 3; ++i)
            meet = now + velocity * (LandingDelay(glm::length(meet - from)) * LeadScale * leadShare);
        return meet;
    };
    // The volley covers a few metres: aim between the most urgent enemy and those close to it.
    const glm::vec3 centre = predicted(urgent);
    glm::vec3 sum(0.f);
    int count = 0;
    for (AIBehaviour* enemy : alive) {
        const glm::vec3 p = predicted(enemy);
        if (glm::length(p - centre) < 2.5f) {
            sum += p;
            ++count;
        }
    }
    point = sum / float(count);
    return true;
}

void AutoplayBot::UpdateAim() {
    LevelManager& level = *LevelManager::Instance();
    if (!level.IsPlaying()) {
        if (pressed) {
            input->SetMouseButton(0, false);
            pressed = false;
        }
        phase = Phase::WaitForResult;
        wait = ThinkFrames;
        return;
    }
    PlayerBehaviour* player = Player();
    ArcherBehaviour* archer = player ? player->GetComponent<ArcherBehaviour>() : nullptr;
    if (!player || !archer || !player->AimTransform || Skill.Idle)
        return;
    if (!pressed) {
        WatchMeter();
        if (archer->IsShooting() || wait-- > 0)
            return;
        glm::vec3 target;
        if (!ChooseAimPoint(target) || !MeterSaysTouch())
            return;
        DrawVolleyErrors();
        const glm::vec2 size = ScreenSize();
        pointer = {size.x * 0.5f, size.y * 0.4f};
        input->SetMousePosition(pointer);
        input->SetMouseButton(0, true);
        pressed = true;
        releaseNext = false;
        aimFrames = 0;
        return;
    }
    if (releaseNext) {
        input->SetMouseButton(0, false);
        pressed = false;
        ++current.volleys;
        sawShooting = false;
        shotFrames = 0;
        phase = Phase::WaitForShot;
        return;
    }
    glm::vec3 target;
    const bool haveTarget = ChooseAimPoint(target);
    target += aimOffset;
    const engine::Camera* camera = engine::Camera::main();
    const glm::vec3 error = haveTarget ? Flat(target - player->AimTransform->Position()) : glm::vec3(0.f);
    ++aimFrames;
    if (!haveTarget || !camera || glm::length(error) < AimTolerance || aimFrames > 240) {
        releaseNext = true;
        return;
    }
    // Invert the drag the player applies: aim += sx * dx * flat(right) + sy * dy * flat(forward).
    const glm::vec3 r = Flat(camera->GetTransform().Right()) * player->InputSensitivity.x;
    const glm::vec3 f = Flat(camera->GetTransform().Forward()) * player->InputSensitivity.y;
    const float det = r.x * f.z - r.z * f.x;
    if (std::abs(det) < 1e-6f) {
        releaseNext = true;
        return;
    }
    glm::vec2 inches{(error.x * f.z - error.z * f.x) / det, (r.x * error.z - r.z * error.x) / det};
    const float length = glm::length(inches);
    const float speed = FingerSpeed * Skill.FingerShare;
    if (length > speed)
        inches *= speed / length;
    const glm::vec2 size = ScreenSize();
    pointer = glm::clamp(pointer + inches * Dpi(), glm::vec2(1.f), size - glm::vec2(1.f));
    input->SetMousePosition(pointer);
}

float AutoplayBot::MeterNeedleAngle() const {
    AimPanel* meter = PanelManager::GetPanel<AimPanel>();
    return meter && meter->IsOpened() ? std::abs(meter->NeedleAngle()) : 0.f;
}

void AutoplayBot::BuyCheapestUpgrade() {
    Ref<UpgradesManager> shop = UpgradesManager::Instance();
    if (!shop || !shop->Catalog)
        return;
    // The cheapest next level the coins cover; on a tie the one the shop lists first.
    const Upgrade* cheapest = nullptr;
    int32_t price = 0;
    for (const Upgrade& upgrade : shop->Catalog->Upgrades) {
        const std::optional<int> next = shop->NextPrice(upgrade.Id);
        if (next && shop->CanAfford(upgrade.Id) && (!cheapest || *next < price)) {
            cheapest = &upgrade;
            price = *next;
        }
    }
    if (cheapest)
        shop->Buy(cheapest->Id);
}

int32_t AutoplayBot::Coins() {
    return CoinsManager::Instance() ? CoinsManager::Instance()->Coins() : 0;
}

float AutoplayBot::Normal(float mean, float spread) {
    if (spread <= 0.f)
        return mean;
    // Box-Muller on the generator's own words, so a seed gives the same draws with any standard library.
    const auto unit = [this] { return (float((dice() >> 8) & 0xFFFFFF) + 0.5f) / 16777216.f; };
    const float u = unit(), v = unit();
    return mean + spread * std::sqrt(-2.f * std::log(u)) * std::cos(6.2831853f * v);
}

int32_t AutoplayBot::ReactionFrames() {
    // A new wait to touch begins: whatever the meter was watched for before is over.
    meterPlanned = false;
    // A person takes a moment however quick they are; the expert's mean is its own fixed pause.
    const float floor = std::min(Skill.ReactionSeconds, 0.15f);
    const float seconds = std::max(floor, Normal(Skill.ReactionSeconds, Skill.ReactionSpread));
    return int32_t(std::lround(seconds * 60.f));
}

void AutoplayBot::DrawVolleyErrors() {
    aimOffset = {Normal(0.f, Skill.AimError), 0.f, Normal(0.f, Skill.AimError)};
    leadShare = std::max(0.f, Normal(Skill.LeadMean, Skill.LeadSpread));
}

void AutoplayBot::WatchMeter() {
    AimPanel* meter = PanelManager::GetPanel<AimPanel>();
    const float now = Time::time();
    if (!meter || !meter->IsOpened()) {
        haveNeedle = false;
        return;
    }
    const float needle = meter->NeedleAngle();
    // A needle that stopped (a touch loads) or jumped (it swings again from its start) begins a new
    // rhythm: the passes seen before it say nothing about the next one.
    const bool swinging = haveNeedle && needle != lastNeedle && std::abs(needle - lastNeedle) < 20.f;
    if (!swinging) {
        lastCrossing = -1.f;
        pressAt = -1.f;
    }
    if (swinging && (needle < 0.f) != (lastNeedle < 0.f)) {
        // Where between the two frames the needle passed the middle.
        const float at = lastNeedleTime + (now - lastNeedleTime) * std::abs(lastNeedle) /
                                              (std::abs(lastNeedle) + std::abs(needle));
        if (lastCrossing >= 0.f)
            halfSwing = at - lastCrossing;
        lastCrossing = at;
    }
    lastNeedle = needle;
    lastNeedleTime = now;
    haveNeedle = true;
}

bool AutoplayBot::MeterSaysTouch() {
    if (Skill.IgnoresMeter())
        return true;
    if (Skill.MeterSpread <= 0.f) {
        // Touch as the meter's needle passes the middle, for the biggest volley; settle for a big one
        // rather than wait long.
        const float needle = MeterNeedleAngle();
        ++meterWait;
        if (needle > PerfectNeedleAngle && (meterWait < 90 || needle > BigNeedleAngle))
            return false;
        meterWait = 0;
        return true;
    }
    // A person aims the touch at the needle's next pass through the middle, in the swing's rhythm once
    // it has been seen, and lands it early or late. The needle swings in game time, so its rhythm is
    // kept in game time too.
    const float now = Time::time();
    if (!meterPlanned) {
        meterPlanned = true;
        meterOffset = Normal(0.f, Skill.MeterSpread);
        readySince = now;
        pressAt = -1.f;
    }
    if (pressAt < 0.f && halfSwing > 0.f && lastCrossing >= 0.f) {
        float pass = lastCrossing + halfSwing * std::ceil((now - lastCrossing) / halfSwing);
        if (pass + meterOffset < now + Time::deltaTime())
            pass += halfSwing;
        pressAt = pass + meterOffset;
    }
    // The touch counts on the next frame, as the needle is read then.
    const bool due = pressAt >= 0.f && now + Time::deltaTime() >= pressAt;
    // Without a swinging needle there is nothing to wait for.
    if (!due && now - readySince < 3.f)
        return false;
    meterPlanned = false;
    return true;
}

void AutoplayBot::UpdateShot() {
    LevelManager& level = *LevelManager::Instance();
    PlayerBehaviour* player = Player();
    ArcherBehaviour* archer = player ? player->GetComponent<ArcherBehaviour>() : nullptr;
    ++shotFrames;
    if (archer && archer->IsShooting())
        sawShooting = true;
    const bool shotOver = !archer || (sawShooting && !archer->IsShooting()) || shotFrames > 600;
    if (!level.IsPlaying()) {
        phase = Phase::WaitForResult;
        wait = ThinkFrames;
    } else if (shotOver) {
        phase = Phase::Aim;
        wait = ReactionFrames();
    }
}

void AutoplayBot::UpdateResult() {
    LevelManager& level = *LevelManager::Instance();
    // EndLevel resets current, whose level is then 0, so this branch records a level once although
    // the method runs in every update.
    if (current.level != 0 && (level.IsWon() || level.IsLost()))
        EndLevel(level.IsWon());
    engine::Button* button = ButtonOf(PanelManager::GetPanel<WinPanel>());
    if (!button)
        button = ButtonOf(PanelManager::GetPanel<LosePanel>());
    if (!button) {
        if (level.IsPlaying()) // a level that was won or lost and completed by someone else
            phase = Phase::Aim;
        else if (level.IsNotPlaying() && !pressed)
            phase = Phase::WaitForStart;
        return;
    }
    if (wait > 0) {
        --wait;
        return;
    }
    // The phase changes only when the finger is up again, so the start screen's tap begins with a
    // press.
    if (PressAndRelease(CentreOf(*button))) {
        wait = ThinkFrames;
        phase = Phase::WaitForStart;
    }
}

void AutoplayBot::EndLevel(bool won) {
    current.won = won;
    current.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
    current.frames = Time::frameCount() - levelStartFrame;
    current.coins = Coins() - coinsAtStart;
    if (const LevelStars* stars = World::Current().FindFirst<LevelStars>())
        current.stars = won ? stars->LastStars() : 0;
    current.baseHealth = std::numeric_limits<int32_t>::max();
    for (FinishHealthBehaviour* base : World::Current().FindAll<FinishHealthBehaviour>())
        current.baseHealth = std::min(current.baseHealth, int32_t(base->Health()));
    if (current.baseHealth == std::numeric_limits<int32_t>::max())
        current.baseHealth = 0;
    results.push_back(current);
    capStartFrame = Time::frameCount();
    Say(Describe(current));
    current = {};
}

void AutoplayBot::Finish(const std::string& why) {
    if (finished)
        return;
    finished = true;
    phase = Phase::Done;
    int won = 0, volleys = 0, frames = 0, score = 0;
    for (const LevelResult& r : results) {
        won += r.won ? 1 : 0;
        volleys += r.volleys;
        frames += r.frames;
        score = std::max(score, r.score);
    }
    Say("autoplay: " + std::to_string(results.size()) + " levels, " + std::to_string(won) + " won, " +
        std::to_string(int(results.size()) - won) + " lost, " + std::to_string(volleys) + " volleys, " +
        std::to_string(frames) + " frames, best score " + std::to_string(score) +
        (errors > 0 ? ", " + std::to_string(errors) + " errors logged" : "") +
        (why.empty() ? "" : " (" + why + ")"));
    World::Current().RequestQuit();
}

} // namespace volley
