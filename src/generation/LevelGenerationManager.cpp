/*
 * Connects level numbers with templates and clones: the provider supplies the template, the
 * generator builds and keeps the clone, and the functions here mostly pass a call on to one of
 * them. Creation follows a fixed order: the base finds the generator, the singleton is set, a
 * hand-placed level goes to the provider, and then both partners are initialized. Delayed clearing
 * runs as a routine of this component.
 */
#include "src/generation/LevelGenerationManager.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/CoroutineProcessorsCollection.h"

namespace arcade {

ENGINE_COMPONENT(LevelGenerationManager);
ENGINE_ON_LOAD(&LevelGenerationManager::ResetSingleton);

void LevelGenerationManager::ResetSingleton() {
    S_Singleton_.reset();
}

Ref<LevelGenerationManager> LevelGenerationManager::Instance() {
    return S_Singleton_ ? S_Singleton_->Instance() : Ref<LevelGenerationManager>();
}

void LevelGenerationManager::OnCreate() {
    Base::OnCreate();
    S_Singleton_.emplace(*this);
    if (SceneObject* editorLevel = EditorLevel.Get()) {
        // One active child is enough for the object to count as a test level. With no active child
        // it is not handed to the provider and its own active state is left alone.
        for (const auto& child : editorLevel->Children()) {
            if (child->ActiveInHierarchy()) {
                Provider().AddEditorLevel(EditorLevel);
                // The hand-placed original is switched off once the provider has it.
                // LevelGenerator activates the clones it makes, so an inactive original can still
                // serve as a source.
                editorLevel->SetActive(false);
                break;
            }
        }
    }
    Provider().Initialize();
    Generator().Initialize();
}

Ref<SceneObject> LevelGenerationManager::Generate() {
    return Generator().Generate(Provider().Provide());
}

Ref<SceneObject> LevelGenerationManager::Generate(int level) {
    // The number goes to both partners: it selects the template and is also the level the clone is
    // filed under.
    return Generator().Generate(Provider().Provide(level), level);
}

Ref<SceneObject> LevelGenerationManager::GetTemplate() {
    return Provider().Provide();
}

Ref<SceneObject> LevelGenerationManager::GetTemplate(int level) {
    return Provider().Provide(level);
}

void LevelGenerationManager::Clear(int level) {
    Generator().Clear(level);
}

void LevelGenerationManager::Clear(float seconds, int level) {
    StartRoutine(CoroutineProcessorsCollection::InvokeAfter(seconds, [this, level] { Clear(level); }));
}

bool LevelGenerationManager::ClearFirst(int level) {
    return Generator().ClearFirst(level);
}

bool LevelGenerationManager::ClearFirst() {
    return Generator().ClearFirst();
}

void LevelGenerationManager::ClearFirst(float seconds) {
    StartRoutine(CoroutineProcessorsCollection::InvokeAfter(seconds, [this] { ClearFirst(); }));
}

void LevelGenerationManager::ClearFirst(float seconds, int level) {
    StartRoutine(CoroutineProcessorsCollection::InvokeAfter(seconds, [this, level] { ClearFirst(level); }));
}

Transform& LevelGenerationManager::EndPoint() {
    const Ref<Collector> collector = BaseCollector();
    if (collector)
        if (const Ref<SceneObject> last = collector->LastCollectedEntity())
            return last->GetTransform();
    return GetTransform();
}

void LevelGenerationManager::ResetGeneration() {
    Provider().ResetState();
    Generator().ResetPosition();
}

void LevelGenerationManager::Reflect(Fields& fields) {
    Base::Reflect(fields);
    fields("EditorLevel", EditorLevel);
}

} // namespace arcade
