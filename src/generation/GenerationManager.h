/*
 * Joins a provider, which chooses the next data, to a generator, which turns that data into a
 * result, with one event before the work and one after it. The Generate forms of
 * IGenerationManager arrive at the protected functions here, which put the two events around
 * InlineGenerate. A concrete manager can therefore override InlineGenerate to change the work and
 * still keep the events. The generator is searched for once, in OnCreate, so generating and
 * clearing need that call to have found one.
 */
#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/core/CoroutineProcessorsCollection.h"
#include "src/generation/ICollectingGenerator.h"
#include "src/generation/IGenerationManager.h"
#include "src/generation/IProvider.h"
#include "src/generation/PartnerSlot.h"

#include <type_traits>

namespace arcade {

template <class... Ts> class GenerationManager;

// The generic manager: one provider (scene data) and one generator (found on this object or below it
// when the manager is created). TSelf is the concrete manager.
template <class TSelf, class TProvider, class TGenerator, class TGenerationData, class TGenerationResult>
class GenerationManager<TSelf, TProvider, TGenerator, TGenerationData, TGenerationResult>
    : public Component, public IGenerationManager {
public:
    TProvider& Provider() const { return Partner(provider); }
    void SetProvider(PartnerSlot<TProvider> value) { provider = std::move(value); }
    TGenerator& Generator() const { return *generator; }

    Callbacks<>& OnBeforeGenerate() final { return onBeforeGenerate; }
    Callbacks<Ref<TGenerationResult>>& OnGenerate() { return onGenerate; }

    Ref<Collector> BaseCollector() final { return Generator().BaseCollector(); }
    void Clear() final { Generator().Clear(); }
    // The wait runs as a routine of this component. What gets cleared is what exists when the
    // delay ends, including pieces made after this call.
    void Clear(float seconds) final {
        StartRoutine(CoroutineProcessorsCollection::InvokeAfter(seconds, [this] { Clear(); }));
    }
    void Clear(const Ref<Object>& object) final { Generator().Clear(object); }
    SceneObject& Self() final { return Owner(); }
    Transform& EndPoint() override = 0;

    // Finds the generator: the first enabled TGenerator on this object or below it, depth first.
    void OnCreate() override { generator = FindGenerator(); }

    void Reflect(Fields& fields) override { ReflectPartner(fields, "Provider", provider, "provider"); }

protected:
    GenerationManager() {
        // These checks stand in the constructor body because TSelf is still an incomplete type
        // while its base class is being instantiated, and is_base_of needs the complete one.
        static_assert(std::is_base_of_v<GenerationManager, TSelf>, "TSelf names the concrete manager.");
        static_assert(std::is_base_of_v<IProvider<TGenerationData>, TProvider>);
        static_assert(
            std::is_base_of_v<ICollectingGenerator<TGenerationResult, TGenerationData>, TGenerator>);
        static_assert(std::is_base_of_v<Object, TGenerationData> &&
                          std::is_base_of_v<Object, TGenerationResult>,
                      "What a manager generates from and into are platform objects.");
    }

    // Next data from the provider, generated; no events.
    virtual Ref<TGenerationResult> InlineGenerate() { return Generator().Generate(Provider().Provide()); }
    // The given object as generation data; the provider is not asked.
    virtual Ref<TGenerationResult> InlineGenerate(const Ref<Object>& object) {
        const Ref<TGenerationData> data = object.template As<TGenerationData>();
        // Throws only for an object that is present but of the wrong type; an empty reference is
        // not reported here.
        if (object && !data)
            throw InvalidCastError("This manager cannot generate from a " + object->TypeName() + ".");
        return Generator().Generate(data);
    }

    void GenerateOnce() final {
        // Raised before the provider is asked, so a listener can still influence what comes next.
        // If generating throws, the second event is not raised.
        onBeforeGenerate.Raise();
        const Ref<TGenerationResult> result = InlineGenerate();
        onGenerate.Raise(result);
    }
    void GenerateQuantity(int quantity) override {
        // Goes through GenerateOnce, so a quantity of 3 asks the provider three times and raises
        // three pairs of events.
        for (int i = 0; i < quantity; ++i)
            GenerateOnce();
    }
    Ref<Object> GenerateObject(const Ref<Object>& object) override {
        onBeforeGenerate.Raise();
        const Ref<TGenerationResult> result = InlineGenerate(object);
        onGenerate.Raise(result);
        return result;
    }

    PartnerSlot<TProvider> provider;
    Ref<TGenerator> generator;

private:
    Ref<TGenerator> FindGenerator() const {
        TGenerator* found = nullptr;
        // The callback has no way to end the walk, so once a generator is found the remaining
        // visits return at once and the first match stands. Objects inactive in the hierarchy are
        // passed over, as are disabled generators.
        Owner().Walk([&](const SceneObject& o) {
            if (found || !o.ActiveInHierarchy())
                return;
            for (const auto& c : o.Components())
                if (auto* g = dynamic_cast<TGenerator*>(c.get()); g && c->Enabled()) {
                    found = g;
                    return;
                }
        });
        return Ref<TGenerator>(found);
    }

    Callbacks<> onBeforeGenerate;
    Callbacks<Ref<TGenerationResult>> onGenerate;
};

} // namespace arcade
