#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

class ContentReader;
class Fields;

// A data asset: shared, read-mostly content (skins, tag registries, packs, signals, controllers).
// OnCreate and OnEnable run when the asset is loaded from content or made with Assets::Create<T>();
// one built with its plain constructor runs neither. Destroy(asset) runs OnDisable then OnDestroy at
// the end of the frame.
class Asset : public Object {
public:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void Reflect(Fields& fields) {}
    // Runs when the asset has loaded its fields from content, before OnCreate: checks them against each
    // other and reports a problem with reader.Fail, which fails the load as a content error.
    virtual void Validate(ContentReader& reader) {}
    // Runs after a reload of its file has given it new fields (Assets::Reload): what the asset works out
    // from its fields (in OnCreate) is worked out again here.
    virtual void OnReloaded() {}
    // Why `fresh` (the same type, just loaded from this asset's file) cannot take this one's fields while
    // the game runs, when components that use it hold on to parts of it by position; empty when it can.
    virtual std::string ReloadProblem(const Asset& fresh) const { return {}; }

    // The content path it was loaded from ("skins/sunset"); empty for assets made at run time.
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The registered content name ("SkinAsset") when the type is registered.
    std::string TypeName() const override;
    std::string DescribeForLog() const override { return "asset '" + (path_.empty() ? name_ : path_) + "'"; }

    // True between the OnEnable and OnDisable the engine ran.
    bool IsLive() const { return live_; }

protected:
    // For assets that load from files of their own (sounds), which the JSON asset loader does not name.
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    friend class Assets;
    friend class World;
    std::string path_;
    std::string name_;
    bool live_ = false;
    bool created_ = false;
};

} // namespace engine
