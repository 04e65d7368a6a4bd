#include "engine/ui/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace engine {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShade;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vShade;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShade = aShade;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vShade;
out vec4 fragColor;
void main() {
    float coverage = 1.0;
    if (vShade > 0.5 && vShade < 1.5) {
        coverage = texture(uAtlas, vUv).r;
    } else if (vShade > 1.5) {
        float d = length(vUv);
        coverage = vShade < 2.5 ? clamp((1.0 - d) / max(fwidth(d), 1e-4), 0.0, 1.0) : clamp(1.0 - d, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

glm::mat4 ViewProjection(const Camera& camera) {
    return camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
}

// How many screen pixels one world unit covers at the given point, for rasterising text there.
float PixelsPerWorldUnit(const Camera& camera, const glm::vec3& at, glm::ivec2 screen) {
    const float height = static_cast<float>(screen.y);
    if (camera.Orthographic)
        return height / std::max(2.f * camera.OrthographicSize, 1e-4f);
    const float depth =
        std::max(glm::dot(at - camera.GetTransform().Position(), camera.GetTransform().Forward()), 0.01f);
    return height / (2.f * depth * std::tan(glm::radians(camera.FieldOfView) * 0.5f));
}

bool IsAxisAligned(const Transform& t) {
    const glm::quat q = t.Rotation();
    return std::abs(q.x) < 1e-5f && std::abs(q.y) < 1e-5f && std::abs(q.z) < 1e-5f;
}

} // namespace

struct UiRenderer::Gl {
    GLuint program = 0, vao = 0, buffer = 0, atlas = 0;
    GLint viewProjection = -1, atlasUnit = -1;
    uint64_t atlasVersion = 0;

    Gl() {
        program = CompileGlProgram(kVertex, kFragment);
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        atlasUnit = glGetUniformLocation(program, "uAtlas");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &buffer);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, shade)));
        glBindVertexArray(0);
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    ~Gl() {
        glDeleteTextures(1, &atlas);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }

    void UploadAtlas() {
        const std::shared_ptr<Font> font = Font::Default();
        if (!font || font->Version() == atlasVersion)
            return;
        atlasVersion = font->Version();
        glBindTexture(GL_TEXTURE_2D, atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                        font->AtlasPixels().data());
    }
};

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

std::vector<UiBatch> UiRenderer::Build(World& world, glm::ivec2 screen) {
    std::vector<UiBatch> batches;
    Camera* main = Camera::main();

    // 3-D labels stand in the scene, outside any canvas.
    if (main) {
        UiBatch batch;
        batch.viewProjection = ViewProjection(*main);
        batch.depthTest = true;
        for (RichTextLabel* label : world.FindAll<RichTextLabel>())
            if (label->Kind == LabelKind::World && label->IsActiveAndEnabled() && !label->GetCanvas()) {
                GraphicDrawContext context;
                context.localToWorld = label->GetTransform().LocalToWorldMatrix();
                context.pixelsPerUnit = PixelsPerWorldUnit(*main, label->GetTransform().Position(), screen) *
                                        label->GetTransform().LossyScale().x;
                label->Populate(batch.mesh, context);
            }
        if (!batch.mesh.vertices.empty())
            batches.push_back(std::move(batch));
    }

    CanvasSystem* system = world.FindService<CanvasSystem>();
    if (!system)
        return batches;
    const glm::mat4 screenProjection =
        glm::ortho(0.f, static_cast<float>(screen.x), 0.f, static_cast<float>(screen.y), -10000.f, 10000.f);
    for (Canvas* canvas : system->RootCanvasesInDrawOrder(world)) {
        const bool overlay = canvas->RenderMode == CanvasRenderMode::ScreenSpaceOverlay;
        Camera* camera = canvas->EventCamera();
        if (!overlay && !camera)
            continue;
        UiBatch batch;
        batch.viewProjection = overlay ? screenProjection : ViewProjection(*camera);
        batch.depthTest = !overlay;
        for (const CanvasSystem::DrawItem& item : system->GraphicsOf(*canvas)) {
            const Transform& t = item.graphic->GetTransform();
            GraphicDrawContext context;
            context.localToWorld = t.LocalToWorldMatrix();
            context.alpha = item.alpha;
            const float scale = std::abs(t.LossyScale().x);
            context.pixelsPerUnit =
                overlay ? scale : PixelsPerWorldUnit(*camera, t.Position(), screen) * scale;
            context.snapToPixels = overlay && IsAxisAligned(t);
            item.graphic->Populate(batch.mesh, context);
        }
        if (!batch.mesh.vertices.empty())
            batches.push_back(std::move(batch));
    }
    return batches;
}

void UiRenderer::Draw(World& world, glm::ivec2 screen) {
    std::vector<UiBatch> batches = Build(world, screen);
    if (batches.empty())
        return;
    if (!gl_)
        gl_ = std::make_unique<Gl>();
    gl_->UploadAtlas();
    glViewport(0, 0, screen.x, screen.y);
    glUseProgram(gl_->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl_->atlas);
    glUniform1i(gl_->atlasUnit, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->buffer);
    for (const UiBatch& batch : batches) {
        if (batch.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glUniformMatrix4fv(gl_->viewProjection, 1, GL_FALSE, &batch.viewProjection[0][0]);
        const auto& v = batch.mesh.vertices;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace engine
