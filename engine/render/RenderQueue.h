#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

#include <glm/vec3.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;

// What a camera looks from, for renderers that face it (billboards, ribbons).
struct RenderView {
    glm::vec3 position{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    glm::vec3 right{1.f, 0.f, 0.f};
    glm::vec3 up{0.f, 1.f, 0.f};
    float time = 0.f;
    // How tall, in world units, the view is at a given depth along `forward`: proportional to the depth
    // for a perspective camera (2 tan(fov / 2) at depth 1), the same everywhere for an orthographic one.
    bool orthographic = false;
    float heightAtUnitDepth = 1.1547005f; // 60 degrees vertical
    float orthographicHeight = 10.f;

    float Depth(const glm::vec3& point) const;
    float WorldHeightAt(float depth) const;
};

// The draws of one camera pass, gathered from every visible renderer and then handed to the device
// in order: opaque meshes batched by mesh and shader, blob shadows, transparent meshes, then blended
// dynamic geometry back to front. Buffers keep their capacity from frame to frame.
class RenderQueue {
public:
    struct MeshBatch {
        const Mesh* mesh = nullptr;
        std::shared_ptr<const Mesh> keepAlive; // procedural meshes of a renderer may go before the draw
        ShaderKind shader = ShaderKind::Lit;
        bool transparent = false;
        std::vector<MeshInstance> instances;
    };
    struct DynamicBatch {
        size_t first = 0;
        size_t count = 0;
        float distance = 0.f; // from the camera, for back-to-front order
        int sortingOrder = 0;
        BlendMode blend = BlendMode::Alpha;
    };

    void Reset();

    void AddMesh(const std::shared_ptr<const Mesh>& mesh, ShaderKind shader, bool transparent,
                 const MeshInstance& instance);
    // Where blob shadows lie and how dark they are at their darkest; strength 0 turns them off.
    void SetShadowPlane(float height, float strength);
    // A soft dark disc on the shadow plane under the bounds, fading as they rise above it.
    void AddShadowCaster(const Bounds& worldBounds);
    // Starts a blended batch; the triangles that follow belong to it.
    void BeginDynamic(float distance, int sortingOrder, BlendMode blend = BlendMode::Alpha);
    void AddTriangle(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c);
    void AddQuad(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c,
                 const DynamicVertex& d);
    void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);

    void Submit(RenderDevice& device);

    size_t MeshInstanceCount() const;
    size_t DynamicVertexCount() const { return dynamic_.size(); }

private:
    struct BatchKey {
        uint64_t mesh;
        ShaderKind shader;
        bool transparent;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const noexcept {
            return std::hash<uint64_t>()(k.mesh * 16 + static_cast<uint64_t>(k.shader) * 2 +
                                         (k.transparent ? 1 : 0));
        }
    };

    std::vector<MeshBatch> batches_;
    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex_;
    std::vector<DynamicVertex> shadows_;
    float shadowHeight_ = 0.f;
    float shadowStrength_ = 0.35f;
    std::vector<DynamicVertex> dynamic_;
    std::vector<DynamicBatch> dynamicBatches_;
    std::vector<DynamicVertex> sorted_;
    std::vector<DynamicVertex> lines_;
};

} // namespace engine
