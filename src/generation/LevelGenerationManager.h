#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingletonEmbedded.h"
#include "src/generation/GenerationManager.h"
#include "src/generation/LevelGenerator.h"
#include "src/generation/LevelProvider.h"

#include <optional>
#include <vector>

namespace arcade {

// Level generation for the game: the template of each level number, its clone laid after the previous
// level, and clearing. One per run: the first becomes a root kept across scene loads, a later one
// destroys its own object. "The current level" is LevelManager's level when the call is made.
//
// Generate() and Generate(level) here return the clone and raise no events; through
// IGenerationManager the framework's forms, with their events, stay reachable.
class LevelGenerationManager : public GenerationManager<LevelGenerationManager, LevelProvider, LevelGenerator,
                                                        SceneObject, SceneObject> {
public:
    using Base =
        GenerationManager<LevelGenerationManager, LevelProvider, LevelGenerator, SceneObject, SceneObject>;

    // A hand-placed test level (scene data, may be empty).
    Ref<SceneObject> EditorLevel;

    static Ref<LevelGenerationManager> Instance();

    Ref<SceneObject> Generate();
    Ref<SceneObject> Generate(int level);

    Ref<SceneObject> GetTemplate();
    Ref<SceneObject> GetTemplate(int level);
    const std::vector<Ref<SceneObject>>* GetLevels() const { return Generator().GetLevels(); }
    const std::vector<Ref<SceneObject>>* GetLevels(int level) const { return Generator().GetLevels(level); }
    Ref<SceneObject> GetLevel() const { return Generator().GetLevel(); }
    Ref<SceneObject> GetLevel(int level) const { return Generator().GetLevel(level); }
    template <class T> T* GetLevel() const { return Generator().template GetLevel<T>(); }
    template <class T> T* GetLevel(int level) const { return Generator().template GetLevel<T>(level); }

    using Base::Clear;
    void Clear(int level);
    // After that many seconds of game time, the level given now.
    void Clear(float seconds, int level);
    bool ClearFirst(int level);
    bool ClearFirst();
    // After the delay, the level that is current then.
    void ClearFirst(float seconds);
    void ClearFirst(float seconds, int level);

    // The last collected clone's transform while it exists, otherwise the manager's own.
    Transform& EndPoint() override;
    // Not supported for levels: throws NotImplementedError.
    void ResetGeneration();

    void OnCreate() override;
    void Reflect(Fields& fields) override;

    // Runs when the game loads: no manager survives from an earlier run in the process.
    static void ResetSingleton();

private:
    static inline std::optional<ComponentSingletonEmbedded<LevelGenerationManager>> S_Singleton_;
};

} // namespace arcade
