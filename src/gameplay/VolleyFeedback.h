#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <memory>

namespace engine {
class AudioClip;
}

namespace volley {

class ArcherBehaviour;
class KillProgressBehaviour;

// The sounds and vibrations of a volley and its level, which the archery rules leave to the scene:
// the bow drawn as a volley loads, the release, each kill, a coin, the win and the loss. It watches
// the archer, the level's kills and the coin total rather than being called, so the rules stay as
// they are; the audio manager's spacing keeps a volley of kills from stacking into noise.
class VolleyFeedback : public Component {
public:
    Ref<ArcherBehaviour> Archer;
    Ref<KillProgressBehaviour> Kills;
    std::shared_ptr<AudioClip> DrawClip;
    std::shared_ptr<AudioClip> ReleaseClip;
    std::shared_ptr<AudioClip> KillClip;
    std::shared_ptr<AudioClip> CoinClip;
    std::shared_ptr<AudioClip> WinClip;
    std::shared_ptr<AudioClip> LoseClip;

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    void Play(const std::shared_ptr<AudioClip>& clip) const;

    bool wasLoaded = false;
    bool wasShooting = false;
    float lastProgress = 0.f;
    int32_t lastCoins = -1;
};

} // namespace volley
