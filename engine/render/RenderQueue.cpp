/*
 * Gathers what a view draws and hands it to a RenderDevice in a fixed order. Meshes are grouped
 * into instanced batches by mesh id, shader and transparency, while shadows, dynamic triangles and
 * lines collect in vertex lists of their own. Submit does not empty anything, and it reorders the
 * dynamic batches in place, so Reset has to come before the next round of adding.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <numeric>

namespace engine {

// Distance along the view direction when forward has unit length; negative behind the camera.
float RenderView::Depth(const glm::vec3& point) const {
    return glm::dot(point - position, forward);
}

// An orthographic view has one height at every depth. In perspective it grows with depth: 1.2 at
// unit depth makes 6 at depth 5, and points behind the camera give 0.
float RenderView::WorldHeightAt(float depth) const {
    return orthographic ? orthographicHeight : std::max(depth, 0.f) * heightAtUnitDepth;
}

void RenderQueue::Reset() {
    // Batches stay (with their capacity) but go empty; a mesh that is not drawn again is let go.
    for (MeshBatch& b : batches_) {
        b.instances.clear();
        b.keepAlive.reset();
    }
    shadows_.clear();
    dynamic_.clear();
    dynamicBatches_.clear();
    lines_.clear();
}

void RenderQueue::AddMesh(const std::shared_ptr<const Mesh>& mesh, ShaderKind shader, bool transparent,
                          const MeshInstance& instance) {
    const BatchKey key{mesh->Id(), shader, transparent};
    // The map holds positions, not pointers, since batches_ may move its elements as it grows.
    auto [it, added] = batchIndex_.emplace(key, batches_.size());
    if (added)
        batches_.push_back({});
    MeshBatch& batch = batches_[it->second];
    // No keepAlive means a batch that is new or was emptied by Reset, whose raw mesh pointer may
    // be stale, so it is set again before the first instance goes in.
    if (!batch.keepAlive) {
        batch.mesh = mesh.get();
        batch.keepAlive = mesh;
        batch.shader = shader;
        batch.transparent = transparent;
    }
    batch.instances.push_back(instance);
}

void RenderQueue::SetShadowPlane(float height, float strength) {
    shadowHeight_ = height;
    shadowStrength_ = strength;
}

void RenderQueue::AddShadowCaster(const Bounds& worldBounds) {
    // Fades out over a few metres of height; a caster wholly below the plane casts nothing.
    constexpr float kFadeHeight = 4.f;
    const float height = worldBounds.min.y - shadowHeight_;
    if (shadowStrength_ <= 0.f || worldBounds.max.y < shadowHeight_ || height > kFadeHeight)
        return;
    // A bottom below the plane counts as height 0. At height 2 a strength of 0.8 fades to 0.4, and
    // a 1 x 1 footprint gets a radius of 0.6 * 1.5 = 0.9.
    const float strength = shadowStrength_ * (1.f - std::max(0.f, height) / kFadeHeight);
    const glm::vec3 size = worldBounds.Size();
    const float radius = 0.6f * std::max(size.x, size.z) * (1.f + 0.25f * std::max(0.f, height));
    // Lifted slightly so that the depth test does not make it flicker against ground at the same
    // height.
    const glm::vec3 centre(worldBounds.Center().x, shadowHeight_ + 0.01f, worldBounds.Center().z);
    const glm::vec4 color(0.f, 0.f, 0.05f, strength);
    auto corner = [&](float u, float v) {
        return DynamicVertex{centre + glm::vec3(u * radius, 0.f, v * radius),
                             color,
                             {u, v},
                             static_cast<float>(VertexShape::SoftDisc)};
    };
    const DynamicVertex a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
    shadows_.insert(shadows_.end(), {a, b, c, a, c, d});
}

void RenderQueue::BeginDynamic(float distance, int sortingOrder, BlendMode blend) {
    // A batch begun but never filled is overwritten, so callers may begin one before knowing
    // whether they will add anything.
    if (!dynamicBatches_.empty() && dynamicBatches_.back().count == 0) {
        dynamicBatches_.back() = {dynamic_.size(), 0, distance, sortingOrder, blend};
        return;
    }
    dynamicBatches_.push_back({dynamic_.size(), 0, distance, sortingOrder, blend});
}

void RenderQueue::AddTriangle(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c) {
    if (dynamicBatches_.empty())
        BeginDynamic(0.f, 0);
    // A batch is the run of vertices from its first index, so new ones must go at the end of
    // dynamic_ and be counted in the last batch.
    dynamic_.insert(dynamic_.end(), {a, b, c});
    dynamicBatches_.back().count += 3;
}

void RenderQueue::AddQuad(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c,
                          const DynamicVertex& d) {
    if (dynamicBatches_.empty())
        BeginDynamic(0.f, 0);
    dynamic_.insert(dynamic_.end(), {a, b, c, a, c, d});
    dynamicBatches_.back().count += 6;
}

void RenderQueue::AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    lines_.push_back({from, color, {0, 0}, 0.f});
    lines_.push_back({to, color, {0, 0}, 0.f});
}

size_t RenderQueue::MeshInstanceCount() const {
    size_t n = 0;
    for (const MeshBatch& b : batches_)
        n += b.instances.size();
    return n;
}

// Opaque meshes go first because they write the depth that the blended triangles after them are
// tested against.
void RenderQueue::Submit(RenderDevice& device) {
    for (const MeshBatch& b : batches_)
        if (!b.transparent && !b.instances.empty())
            device.DrawMeshInstances(*b.mesh, b.shader, false, b.instances);
    if (!shadows_.empty())
        device.DrawTriangles(shadows_, BlendMode::Alpha);
    for (const MeshBatch& b : batches_)
        if (b.transparent && !b.instances.empty())
            device.DrawMeshInstances(*b.mesh, b.shader, true, b.instances);

    // The sort is stable, so batches equal in order and distance keep the order they were added
    // in.
    if (!dynamic_.empty()) {
        // Lower sorting orders first; within one, farther first so nearer blends over it.
        std::stable_sort(dynamicBatches_.begin(), dynamicBatches_.end(),
                         [](const DynamicBatch& a, const DynamicBatch& b) {
                             if (a.sortingOrder != b.sortingOrder)
                                 return a.sortingOrder < b.sortingOrder;
                             return a.distance > b.distance;
                         });
        // Runs of the same blend mode go in one draw.
        sorted_.clear();
        // There is a batch here whenever dynamic_ has vertices, as AddTriangle and AddQuad begin
        // one if needed.
        BlendMode current = dynamicBatches_.front().blend;
        for (const DynamicBatch& batch : dynamicBatches_) {
            if (batch.count == 0)
                continue;
            // Only neighbours merge, which keeps the sorted order: Alpha, Alpha, Additive, Alpha
            // takes three draws.
            if (batch.blend != current && !sorted_.empty()) {
                device.DrawTriangles(sorted_, current);
                sorted_.clear();
            }
            current = batch.blend;
            sorted_.insert(sorted_.end(), dynamic_.begin() + static_cast<std::ptrdiff_t>(batch.first),
                           dynamic_.begin() + static_cast<std::ptrdiff_t>(batch.first + batch.count));
        }
        if (!sorted_.empty())
            device.DrawTriangles(sorted_, current);
    }
    if (!lines_.empty())
        device.DrawLines(lines_);
}

} // namespace engine
