#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

// A set of root objects loaded together and unloaded together.
class Scene {
public:
    Scene(World& world, std::string name, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // The content path it was loaded from, empty for scenes made in code.
    const std::string& Path() const { return path_; }
    World& GetWorld() const { return world_; }
    bool IsUnloading() const { return unloading_; }

    // Roots in scene order; those marked for destruction are left out.
    std::vector<SceneObject*> RootObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

private:
    friend class SceneObject;
    friend class World;

    World& world_;
    std::string name_;
    std::string path_;
    bool unloading_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
