#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed, so a Ref can
// tell that its target is gone without owning it.
struct ObjectLife {
    Object* target = nullptr;
};

// Anything the engine can destroy and refer to: scene objects, components and data assets.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique in the process, never reused.
    uint64_t InstanceId() const { return instanceId_; }

    // Set by Destroy; the object stays readable until the end of the frame.
    bool IsMarkedForDestruction() const { return marked_; }
    // True once the end-of-frame destruction ran its handlers; Refs are empty from then on.
    bool IsDestroyed() const { return life_->target == nullptr; }

    // The text naming this object in log lines: its name and its type.
    virtual std::string DescribeForLog() const;
    // The registered type name ("ArcherBehaviour"), or the compiler's name for unregistered types.
    virtual std::string TypeName() const;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

protected:
    Object();

private:
    friend class World;
    friend class Assets;
    void SetMarked() { marked_ = true; }
    void ClearLife() { life_->target = nullptr; }

    uint64_t instanceId_;
    bool marked_ = false;
    std::shared_ptr<ObjectLife> life_;
};

} // namespace engine
