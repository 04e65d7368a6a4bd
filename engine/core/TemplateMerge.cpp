/*
 * Brings a kept template tree up to date with a freshly built one while keeping the objects and
 * components that still match. MergeNode walks both trees in step, takes over or swaps what
 * differs, and records the outcome in a Plan. Merge copies fields in a second pass, once the
 * Plan's map from fresh to kept is complete. Whatever was replaced ends up in the fresh tree and
 * is destroyed with it.
 */
#include "engine/core/TemplateMerge.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Components pair up by index, so the order counts too: the same types in another order are a
// mismatch, and MergeNode then replaces the whole list.
bool SameComponentTypes(const SceneObject& a, const SceneObject& b) {
    if (a.Components().size() != b.Components().size())
        return false;
    for (size_t i = 0; i < a.Components().size(); ++i) {
        const Component& first = *a.Components()[i];
        const Component& second = *b.Components()[i];
        if (typeid(first) != typeid(second))
            return false;
    }
    return true;
}

bool SameChildNames(const SceneObject& a, const SceneObject& b) {
    if (a.ChildCount() != b.ChildCount())
        return false;
    for (size_t i = 0; i < a.ChildCount(); ++i)
        if (a.Child(i).Name() != b.Child(i).Name())
            return false;
    return true;
}

void CollectComponents(const SceneObject& root, std::vector<Component*>& out) {
    root.Walk([&](const SceneObject& o) {
        for (const auto& c : o.Components())
            out.push_back(c.get());
    });
}

} // namespace

struct TemplateMerge::Plan {
    CloneMap map;                                        // what was built to what stays
    std::vector<std::pair<Component*, Component*>> kept; // (fresh, kept) pairs to copy fields between
    std::vector<Component*> moved;                       // fresh components now in the kept tree
};

void TemplateMerge::MergeNode(SceneObject& kept, SceneObject& fresh, Plan& plan) {
    plan.map.Add(fresh, kept);
    kept.name_ = fresh.name_;
    kept.tag_ = fresh.tag_;
    kept.layer_ = fresh.layer_;
    kept.activeSelf_ = fresh.activeSelf_;
    if (SameComponentTypes(kept, fresh)) {
        for (size_t i = 0; i < kept.components_.size(); ++i) {
            plan.map.Add(*fresh.components_[i], *kept.components_[i]);
            plan.kept.emplace_back(fresh.components_[i].get(), kept.components_[i].get());
        }
    } else {
        // The transform pointer moves with its component list, so neither object is left with a
        // transform that the other one owns.
        std::swap(kept.components_, fresh.components_);
        std::swap(kept.transform_, fresh.transform_);
        for (const auto& c : kept.components_) {
            c->owner_ = &kept;
            plan.moved.push_back(c.get());
        }
        // The replaced components are destroyed with the fresh tree, so they must name their new
        // owner until then.
        for (const auto& c : fresh.components_)
            c->owner_ = &fresh;
    }
    if (SameChildNames(kept, fresh)) {
        for (size_t i = 0; i < kept.children_.size(); ++i)
            MergeNode(*kept.children_[i], *fresh.children_[i], plan);
        return;
    }
    std::swap(kept.children_, fresh.children_);
    for (const auto& child : kept.children_) {
        child->parent_ = &kept;
        // A subtree moved in whole may still refer to fresh objects that were matched elsewhere,
        // so its components need their references redirected too.
        CollectComponents(*child, plan.moved);
    }
    for (const auto& child : fresh.children_)
        child->parent_ = &fresh;
}

void TemplateMerge::Merge(SceneObject& kept, std::unique_ptr<SceneObject> fresh) {
    Plan plan;
    MergeNode(kept, *fresh, plan);
    // Fields are copied once every counterpart is known, so a reference anywhere in the new tree finds
    // the object that stays.
    for (const auto& [from, to] : plan.kept)
        FieldsOf(*from).CopyTo(FieldsOf(*to), plan.map);
    // Copying a component onto itself keeps its values and only passes its references through the
    // map.
    for (Component* moved : plan.moved)
        FieldsOf(*moved).CopyTo(FieldsOf(*moved), plan.map);
    fresh.reset();
}

} // namespace engine
