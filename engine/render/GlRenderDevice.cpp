/*
 * Draws meshes, world-space triangles and lines, and UI through OpenGL. BeginFrame sets the size
 * and the common state, SetView stores the camera, light and fog, and each mesh, triangle or line
 * draw sends that view to the program it uses. Meshes are uploaded on first use, cached by id and
 * dropped after going undrawn for long enough, while instances and dynamic vertices are streamed
 * anew for each draw. The draws share GL state such as depth writes and the depth test, so a
 * method that changes it must either restore it or leave it to calls that set it themselves. The
 * context must be current for the whole life of the device.
 */
#include "engine/render/GlRenderDevice.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlUiPass.h"
#include "engine/render/Mesh.h"

#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {
namespace {

// Written against GLSL 3.30 core, using only what GLSL ES 3.00 also offers: CompileGlProgram puts the
// version line (and in the browser the precision qualifiers) in front.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColorA;
layout(location = 7) in vec4 aColorB;
uniform mat4 uViewProjection;
uniform vec2 uBoundsY; // lowest y of the mesh, its height
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColorA;
out vec4 vColorB;
out float vHeight;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColorA = aColorA;
    vColorB = aColorB;
    vHeight = (aPosition.y - uBoundsY.x) / max(uBoundsY.y, 1e-6);
    gl_Position = uViewProjection * world;
}
)";

// Put in front of both fragment shaders by Program. The share of the surface's own colour falls as
// exp(-d * d): at density 0.02 and distance 50, d is 1 and about 37 percent remains.
constexpr const char* kFogFunction = R"(
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog == 0)
        return color;
    float d = uFogDensity * length(world - uCameraPosition);
    return mix(uFogColor, color, exp(-d * d));
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColorA;
in vec4 vColorB;
in float vHeight;
uniform int uShader; // 0 lit, 1 unlit, 2 gradient, 3 particles, 4 missing, 5 outline (drawn as unlit)
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 color;
    if (uShader == 0) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        // A touch of sky from above keeps faces turned from the light readable.
        float sky = 0.8 + 0.2 * n.y;
        color = vec4(vColorA.rgb * (uAmbient * sky + uLightColor * diffuse) + vColorB.rgb, vColorA.a);
    } else if (uShader == 2) {
        color = mix(vColorA, vColorB, clamp(vHeight, 0.0, 1.0));
    } else if (uShader == 4) {
        color = vec4(1.0, 0.0, 1.0, 1.0);
    } else {
        color = vec4(vColorA.rgb + vColorB.rgb, vColorA.a);
    }
    fragColor = vec4(ApplyFog(color.rgb, vWorld), color.a);
}
)";

// Positions arrive in world space, so there is no model matrix.
constexpr const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aShape;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
out float vShape;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vUv = aUv;
    vShape = aShape;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The uv is measured from the disc's centre, with length 1 at the rim. A soft disc has alpha
// factor 0.75 at r 0.5 and 0 at the rim. The shape reaches the shader as an interpolated float, so
// it is compared with halfway values; the corners of one triangle should carry the same shape.
// Pixels that end up nearly clear are discarded.
constexpr const char* kDynamicFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
in float vShape;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    float r = length(vUv);
    if (vShape > 1.5) {        // disc with a one-pixel soft edge
        float edge = fwidth(r);
        color.a *= 1.0 - smoothstep(1.0 - edge, 1.0, r);
    } else if (vShape > 0.5) { // soft disc
        color.a *= clamp(1.0 - r * r, 0.0, 1.0);
    }
    if (color.a <= 0.002)
        discard;
    fragColor = vec4(ApplyFog(color.rgb, vWorld), color.a);
}
)";

} // namespace

// A linked program with its uniform locations. A location stays -1 when the program lacks that
// uniform, and GL ignores writes to -1, so one struct serves both the mesh and the dynamic
// program.
struct GlRenderDevice::Program {
    GLuint id = 0;
    GLint viewProjection = -1, boundsY = -1, shader = -1, lightDirection = -1, lightColor = -1, ambient = -1;
    GLint cameraPosition = -1, fog = -1, fogColor = -1, fogDensity = -1;

    Program(const char* vertex, const std::string& fragment) {
        id = CompileGlProgram(vertex, std::string(kFogFunction) + fragment);
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        boundsY = glGetUniformLocation(id, "uBoundsY");
        shader = glGetUniformLocation(id, "uShader");
        lightDirection = glGetUniformLocation(id, "uLightDirection");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        cameraPosition = glGetUniformLocation(id, "uCameraPosition");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogDensity = glGetUniformLocation(id, "uFogDensity");
    }
    ~Program() { glDeleteProgram(id); }
};

// One mesh's vertex buffer and attribute layout on the GPU. It deletes its GL objects when
// destroyed, so it must not be copied and is held through a unique_ptr.
struct GlRenderDevice::GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei vertexCount = 0;
    // The Mesh version last uploaded; Upload sends the data again when the two differ.
    uint64_t version = 0;
    // The frame of the last draw, from which EvictUnusedMeshes tells the mesh's idle time.
    uint64_t lastFrame = 0;
    glm::vec2 boundsY{0.f, 1.f};

    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
};

// Needs a current context. The version is checked before any shader is compiled, so an old context
// fails with a clear message rather than a compile log; 33 is printed as 3.3.
GlRenderDevice::GlRenderDevice() {
    if (const int version = gl::ContextVersion(); version < gl::kNeededVersion)
        throw EngineError(std::string(gl::kApiName) + " " + std::to_string(gl::kNeededVersion / 10) + "." +
                          std::to_string(gl::kNeededVersion % 10) + " is needed; the context offers " +
                          std::to_string(version / 10) + "." + std::to_string(version % 10) + ".");
    meshProgram_ = std::make_unique<Program>(kMeshVertex, kMeshFragment);
    dynamicProgram_ = std::make_unique<Program>(kDynamicVertex, kDynamicFragment);
    // Must exist before the first Upload, since every mesh's vertex array records this buffer's
    // name.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicBuffer_);
    // The vertex array remembers the layout and the buffer bound at each glVertexAttribPointer
    // call. UploadDynamic can then refill the buffer without describing it again. The attribute
    // numbers match the locations in kDynamicVertex.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, shape)));
    glBindVertexArray(0);
}

// Deletes GL objects, as do the programs' destructors that run after this body, so the context
// must still be current.
GlRenderDevice::~GlRenderDevice() {
    meshes_.clear();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &dynamicBuffer_);
    glDeleteVertexArrays(1, &dynamicVao_);
}

std::string GlRenderDevice::Describe() const {
    auto text = [](GLenum name) {
        // glGetString gives null on an error, which std::string cannot be built from.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    // WebGL's version text names its API ("OpenGL ES 3.0 (WebGL 2.0 ...)"); the desktop's is a number.
    const std::string version = text(GL_VERSION);
    return text(GL_RENDERER) + (version.rfind("OpenGL", 0) == 0 ? ", " : ", OpenGL ") + version;
}

// Must come first in a frame: it advances the count that mesh eviction and error checks run on,
// and keeps the size that DrawUi and ReadPixels use.
void GlRenderDevice::BeginFrame(glm::ivec2 drawableSize) {
    ++frame_;
    size_ = drawableSize;
    glViewport(0, 0, size_.x, size_.y);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn again at the same depth pass the test.
    glDepthFunc(GL_LEQUAL);
    // Meshes are wound clockwise seen from outside: the engine's space is left-handed.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

// Nothing is sent to GL here. ApplyView passes the stored view on at each draw, so it holds for
// both programs until the next SetView.
void GlRenderDevice::SetView(const ViewUniforms& view) {
    view_ = view;
}

void GlRenderDevice::Clear(const std::optional<Color>& color, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, and a transparent mesh draw leaves it off; without this
        // line the depth clear would then do nothing.
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits)
        glClear(bits);
}

// Makes the program current before setting its uniforms, because glUniform calls act on the
// program in use. Callers that set further uniforms must do so after this call.
void GlRenderDevice::ApplyView(const Program& program) const {
    glUseProgram(program.id);
    const glm::mat4 viewProjection = view_.projection * view_.view;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.cameraPosition, 1, glm::value_ptr(view_.cameraPosition));
    glUniform1i(program.fog, view_.fog ? 1 : 0);
    glUniform3fv(program.fogColor, 1, glm::value_ptr(view_.fogColor));
    glUniform1f(program.fogDensity, view_.fogDensity);
    // Only the mesh program has the light uniforms; the dynamic one reports -1 here.
    if (program.lightDirection >= 0) {
        glUniform3fv(program.lightDirection, 1, glm::value_ptr(view_.lightDirection));
        glUniform3fv(program.lightColor, 1, glm::value_ptr(view_.lightColor));
        glUniform3fv(program.ambient, 1, glm::value_ptr(view_.ambient));
    }
}

// Finds or creates the GPU copy of a mesh, marks it as used in this frame and refreshes its
// vertices if the mesh has changed. The layout is set up once, and later uploads replace only the
// buffer's contents. The reference holds until EvictUnusedMeshes removes the entry.
GlRenderDevice::GpuMesh& GlRenderDevice::Upload(const Mesh& mesh) {
    auto& slot = meshes_[mesh.Id()];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glEnableVertexAttribArray(0);
        // Position and normal are interleaved: six floats, 24 bytes, per vertex, with the normal
        // at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        // Changing the bound buffer here makes attributes 2 to 7 read from the shared instance
        // buffer, while 0 and 1 keep the mesh's own.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(2 + column);
            // A mat4 fills four attribute slots, one per column, at bytes 0, 16, 32 and 48 from
            // the start of model.
            glVertexAttribPointer(
                2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(offsetof(MeshInstance, model) + sizeof(glm::vec4) * column));
            // Advances once per instance instead of once per vertex, so all of a mesh's vertices
            // share one matrix.
            glVertexAttribDivisor(2 + column, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, colorA)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, colorB)));
        glVertexAttribDivisor(7, 1);
        glBindVertexArray(0);
    }
    GpuMesh& gpu = *slot;
    gpu.lastFrame = frame_;
    if (gpu.version != mesh.Version()) {
        // Drawn without an index buffer: flat shading gives every triangle its own vertices anyway.
        std::vector<float> data;
        // Six floats for each index: a mesh of 12 triangles has 36 indices and takes 216 floats.
        data.reserve(mesh.Indices().size() * 6);
        for (uint32_t index : mesh.Indices()) {
            const glm::vec3& p = mesh.Positions()[index];
            const glm::vec3& n = mesh.Normals()[index];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        gpu.vertexCount = static_cast<GLsizei>(mesh.Indices().size());
        gpu.version = mesh.Version();
        const Bounds& b = mesh.GetBounds();
        // Lowest y and height, from which the vertex shader finds vHeight. For a mesh from -0.5 to
        // 0.5 this is (-0.5, 1), and a vertex at y 0.25 gets 0.75.
        gpu.boundsY = {b.min.y, b.max.y - b.min.y};
    }
    return gpu;
}

// Draws all instances in one call. Every state it depends on, apart from the depth test and
// winding set in BeginFrame, is set here, so it does not matter which draw came before.
void GlRenderDevice::DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                                       std::span<const MeshInstance> instances) {
    if (instances.empty())
        return;
    GpuMesh& gpu = Upload(mesh);
    if (gpu.vertexCount == 0)
        return;
    ApplyView(*meshProgram_);
    glUniform1i(meshProgram_->shader, static_cast<int>(shader));
    glUniform2fv(meshProgram_->boundsY, 1, glm::value_ptr(gpu.boundsY));
    glEnable(GL_CULL_FACE);
    // An outline keeps its back faces instead, so its near side does not cover what lies inside
    // it.
    glCullFace(shader == ShaderKind::Outline ? GL_FRONT : GL_BACK);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against depth but do not write it, so they cannot
        // hide something drawn after them. The mask stays off on return; the next opaque draw or
        // depth clear turns it on.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Orphan the previous contents so the driver need not wait for draws still reading them.
    const auto bytes = static_cast<GLsizeiptr>(instances.size_bytes());
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    glBindVertexArray(gpu.vao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, gpu.vertexCount, static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
}

// Replaces the whole dynamic buffer and leaves its vertex array bound, ready for the caller's
// glDrawArrays; the caller unbinds it.
void GlRenderDevice::UploadDynamic(std::span<const DynamicVertex> vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size_bytes());
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glBindVertexArray(dynamicVao_);
}

void GlRenderDevice::DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) {
    if (vertices.empty())
        return;
    ApplyView(*dynamicProgram_);
    // These triangles may face either way, so none are culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive adds the colour scaled by its alpha to what is there, so the order of such
    // triangles does not matter; the other mode covers what is behind and does depend on order.
    if (blend == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    UploadDynamic(vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    // Turned back on because DrawLines and the UI pass do not go through this method's setup.
    glDepthMask(GL_TRUE);
}

void GlRenderDevice::DrawLines(std::span<const DynamicVertex> vertices) {
    if (vertices.empty())
        return;
    ApplyView(*dynamicProgram_);
    // Debug lines show through everything.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UploadDynamic(vertices);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    // With the test off GL writes no depth either, so the lines leave the depth buffer as it was.
    // Mesh and triangle draws do not enable the test themselves and need it back on.
    glEnable(GL_DEPTH_TEST);
}

void GlRenderDevice::EvictUnusedMeshes() {
    // Meshes made and dropped at run time would otherwise keep their buffers for ever.
    constexpr uint64_t kUnusedFrames = 600;
    // Erasing returns the next entry, which keeps the loop valid. EndFrame runs this every 600
    // frames, so a mesh last drawn in frame 100 stays at frame 600, idle for 500, and goes at
    // frame 1200. Drawing it again later simply uploads it anew.
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = frame_ - it->second->lastFrame > kUnusedFrames ? meshes_.erase(it) : std::next(it);
}

void GlRenderDevice::DrawUi(const glm::mat4& viewProjection, bool depthTest,
                            std::span<const UiVertex> vertices, const GlyphAtlasPixels& atlas,
                            const std::optional<UiClipRect>& clip) {
    // The UI pass is made at the first UI draw, so a program without UI never sets it up.
    if (!uiPass_)
        uiPass_ = std::make_unique<GlUiPass>();
    uiPass_->Draw(viewProjection, depthTest, vertices, atlas, clip, size_);
}

void GlRenderDevice::EndFrame() {
    if (frame_ % 600 == 0)
        EvictUnusedMeshes();
    // Asked once a second, not every frame: reading the error waits for the GPU to finish what was
    // sent (in a browser a round trip to its GPU process, most of a frame's time), and GL keeps an
    // error until it is read, so none goes unreported.
    if (frame_ % 60 != 1)
        return;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        // Shared by all devices in the process: after five messages further errors are read but no
        // longer logged.
        static int reported = 0;
        if (reported++ < 5)
            Log::Error("OpenGL error " + std::to_string(error) + " in the last second's frames.");
    }
}

// Returns the back buffer as tightly packed RGBA, top row first, or nothing when the frame has no
// area. Call it before the buffers are swapped, since the back buffer's contents are undefined
// afterwards.
std::optional<Image> GlRenderDevice::ReadPixels() {
    if (size_.x <= 0 || size_.y <= 0)
        return std::nullopt;
    Image image;
    image.width = size_.x;
    image.height = size_.y;
    const size_t row = static_cast<size_t>(size_.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size_.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL delivers the bottom row first, so the rows are reversed: with a height of 3, row 0 of the
    // image comes from row 2 of the data.
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(size_.y - 1 - y) * row], row);
    return image;
}

} // namespace engine
