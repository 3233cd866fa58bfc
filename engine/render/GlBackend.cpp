// The OpenGL 3.3 core / GL ES 3.0 back end. Frames are drawn into an offscreen framebuffer
// of the logical screen's size, which is then scaled into the window (letterboxed) and kept
// for screenshots. In a browser a canvas smaller than the logical screen gets a framebuffer
// of its own size instead: a software GPU pays for every pixel, and more than the canvas
// shows would only be scaled away.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// Resources not drawn for this many frames are released (a dead mesh never draws again).
constexpr uint64_t kEvictAfterFrames = 600;

// Vertex inputs after the mesh's own four: what each instance of a call draws with.
constexpr GLuint kModelAttribute = 4;         // mat4: 4..7
constexpr GLuint kNormalMatrixAttribute = 8;  // mat3: 8..10
constexpr GLuint kTintAttribute = 11;
constexpr GLuint kEmissionAttribute = 12;
// Upper end of the loop in Upload that gives inputs 4 to 12 a divisor of 1. A new instance input
// has to fall inside this range, and a per-vertex input such as location 13 outside it, or it
// would advance at the wrong rate.
constexpr GLuint kLastInstanceAttribute = kEmissionAttribute;
// The vertex's own emission, after the instance inputs.
constexpr GLuint kVertexEmissionAttribute = 13;

// What one instance sends to the shader, copied into the instance buffer byte for byte.
// PointInstances finds the fields by offsetof: model at byte 0, normalMatrix at 64, tint at 100
// and emission at 116, with 132 bytes from one instance to the next.
struct Instance {
    float model[16];
    float normalMatrix[9];
    float tint[4];
    float emission[4];
};
// 16 + 9 + 4 + 4 floats with no padding. A new field trips this, as a reminder that PointInstances
// and the attribute locations must change with it.
static_assert(sizeof(Instance) == 33 * sizeof(float));

// One linked shader variant with its uniform locations. An id of 0 with failed still false means
// the variant has not been tried yet. A location stays -1 when the linked program does not use
// that uniform; GL ignores writes to -1, so UsePass sets its uniforms without checking.
struct Program {
    GLuint id = 0;
    bool failed = false;  // its variant did not build: draws needing it are skipped
    GLint viewProjection = -1, cameraPosition = -1;
    GLint fogColor = -1, fogParams = -1, towardLight = -1, lightColor = -1, ambient = -1;
    GLint color = -1, emission = -1, mainTex = -1;
    GLint inverseViewProjection = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
    // The pass whose uniforms this program last received. It starts at 0 while the first pass is
    // number 1, so a new program gets its uniforms on first use.
    uint64_t passStamp = 0;
};

// The GL copy of one Mesh. A vao of 0 means nothing has been created yet; version is the mesh
// version last uploaded, and lastUsed is the frame from which Evict counts.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

// The GL copy of one Texture2D, kept by the same version and lastUsed rules as GpuMesh. Its filter
// and wrap settings live in the GL object too.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

// A frame is BeginFrame, then a DrawCamera for each camera, then EndFrame, with the GL context
// current throughout and also in the destructor. Meshes and textures are uploaded when a draw
// first needs them and again when their version changes. The state fields mirror the context, so
// code that changes blending, depth writes, culling or the program must update the matching field
// or a later draw will skip a change it needs.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(GlSurface& surface);
    ~GlBackend() override;

    const char* name() const override { return m_gles ? "gles" : "gl"; }
    bool drawsPixels() const override { return true; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override;

private:
    Program Compile(const std::string& name, Gl::ShaderVariant variant);
    GLuint CompileStage(GLenum stage, const char* body, const std::string& name,
                        Gl::ShaderVariant variant);
    Program* ProgramFor(const Material& m);
    void EnsureFramebuffer(int width, int height);
    void EnsureScaledTarget(int width, int height);
    void SizeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int width, int height,
                    const char* what);
    GpuMesh& Upload(const Mesh& mesh);
    GLuint Upload(const Texture2D& texture);
    void UsePass(Program& p);
    void ApplyMaterial(const Material& m, Program& p);
    void SetState(const Material& m, bool mirrored);
    void DrawSky(const CameraPass& pass);
    void UploadInstances(std::span<const DrawItem> items);
    void PointInstances(size_t first);
    void Evict();
    void CheckErrors(const char* where);

    // Held by reference, so the surface has to outlive this back end.
    GlSurface& m_surface;
    Gl::Functions gl;
    bool m_gles;
    // Each shader's variants, built when first drawn with.
    std::unordered_map<const Shader*, std::array<Program, Gl::ShaderVariant::kCount>> m_programs;
    Program m_sky;
    std::unordered_map<uint64_t, GpuMesh> m_meshes;
    std::unordered_map<uint64_t, GpuTexture> m_textures;
    // m_emptyVao has no inputs enabled. A core profile context refuses to draw without a bound
    // vertex array, even for the sky, which reads no vertex data.
    GLuint m_fbo = 0, m_colorRb = 0, m_depthRb = 0, m_emptyVao = 0;
    // A camera drawn at less than full size draws here and is scaled up into the frame.
    GLuint m_scaledFbo = 0, m_scaledColorRb = 0, m_scaledDepthRb = 0;
    int m_scaledWidth = 0, m_scaledHeight = 0;
    // One buffer of instances per pass, filled from kept storage.
    GLuint m_instanceVbo = 0;
    // Kept between passes so that its capacity is reused; UploadInstances overwrites the contents
    // each time.
    std::vector<Instance> m_instances;
    // The size of m_fbo in framebuffer pixels, which can be smaller than the logical size given to
    // BeginFrame.
    int m_width = 0, m_height = 0;
    // Framebuffer pixels per logical pixel (below 1 only for a small browser canvas).
    float m_scale = 1.f;
    // m_frame counts BeginFrame calls and dates the cached resources. m_passStamp counts
    // DrawCamera calls and tells UsePass whether a program already holds the current pass's
    // uniforms.
    uint64_t m_frame = 0, m_passStamp = 0;
    // Points at the caller's pass and is set only while DrawCamera runs; ProgramFor and UsePass
    // rely on it.
    const CameraPass* m_pass = nullptr;
    bool m_reportedError = false;
    // Set by EndFrame and cleared when the framebuffer gets new storage, whose contents are
    // undefined. ReadPixels refuses to read until it is set.
    bool m_hasFrame = false;

    // What the context is set to, so unchanged state is not set again.
    GLuint m_program = 0;
    // -1 means unknown. It equals no real setting, so the first SetState sends each of them to GL.
    int m_blend = -1, m_depthWrite = -1, m_cull = -1, m_frontFace = -1;
};

// Fits the surface's member function to the plain function pointer that Functions::Load takes; the
// context pointer carries the surface.
void* Resolve(void* context, const char* name) {
    return static_cast<GlSurface*>(context)->GetProcAddress(name);
}

GlBackend::GlBackend(GlSurface& surface) : m_surface(surface), m_gles(surface.gles()) {
    // Has to come first: until Load succeeds the entry points are null pointers.
    if (const char* missing = gl.Load(Resolve, &surface)) {
        throw std::runtime_error(std::string("the GL context lacks ") + missing);
    }
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    Log::Info("rendering with {} on {}", version ? version : "?", renderer ? renderer : "?");
    // One variant of each shader now, so a shader that does not build fails the start.
    const Gl::ShaderVariant first;
    for (const Shader* s : Shader::All()) {
        // Fills in a map entry for each registered shader. ProgramFor only looks entries up, so a
        // shader absent from this loop is never drawn.
        m_programs[s][size_t(first.index())] = Compile(s->name(), first);
    }
    m_sky = Compile("Sky", first);
    gl.GenVertexArrays(1, &m_emptyVao);
    gl.GenBuffers(1, &m_instanceVbo);
    // Rows are tightly packed on both upload and read-back. With GL's default alignment of 4, a
    // one-byte-per-pixel texture 3 pixels wide would be read as 4 bytes a row and come out skewed.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // LEQUAL rather than the default LESS, so that a sky lying exactly at the far plane still
    // passes against the cleared depth of 1.
    gl.DepthFunc(GL_LEQUAL);
    gl.CullFace(GL_BACK);
    CheckErrors("setting up");
}

// Variants that were never built have id 0, which glDeleteProgram ignores, so they need no check.
GlBackend::~GlBackend() {
    for (auto& [serial, m] : m_meshes) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [serial, t] : m_textures) {
        gl.DeleteTextures(1, &t.id);
    }
    for (auto& [shader, variants] : m_programs) {
        for (Program& p : variants) {
            gl.DeleteProgram(p.id);
        }
    }
    gl.DeleteProgram(m_sky.id);
    gl.DeleteVertexArrays(1, &m_emptyVao);
    gl.DeleteBuffers(1, &m_instanceVbo);
    if (m_fbo != 0) {
        gl.DeleteFramebuffers(1, &m_fbo);
        gl.DeleteRenderbuffers(1, &m_colorRb);
        gl.DeleteRenderbuffers(1, &m_depthRb);
    }
    if (m_scaledFbo != 0) {
        gl.DeleteFramebuffers(1, &m_scaledFbo);
        gl.DeleteRenderbuffers(1, &m_scaledColorRb);
        gl.DeleteRenderbuffers(1, &m_scaledDepthRb);
    }
}

GLuint GlBackend::CompileStage(GLenum stage, const char* body, const std::string& name,
                               Gl::ShaderVariant variant) {
    const char* prelude = m_gles ? "#version 300 es\n" : "#version 330 core\n";
    const std::string defines = Gl::VariantDefines(variant);
    // GLSL wants the #version line before anything else, so the defines go between it and the
    // body. The null length array in the ShaderSource call tells GL that each part is
    // null-terminated.
    const char* parts[3] = {prelude, defines.c_str(), body};
    const GLuint s = gl.CreateShader(stage);
    gl.ShaderSource(s, 3, parts, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        gl.DeleteShader(s);
        throw std::runtime_error("shader '" + name + "' does not compile: " + log);
    }
    return s;
}

// Builds one variant and looks up its uniforms, throwing with the driver's log if a stage or the
// link fails. The constructor lets that exception end the start, while ProgramFor catches it and
// marks the variant failed.
Program GlBackend::Compile(const std::string& name, Gl::ShaderVariant variant) {
    const Gl::ShaderSource src = Gl::FindShaderSource(name);
    if (src.vertex == nullptr) {
        throw std::runtime_error("no source for shader '" + name + "'");
    }
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, src.vertex, name, variant);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, src.fragment, name, variant);
    Program p;
    p.id = gl.CreateProgram();
    gl.AttachShader(p.id, vs);
    gl.AttachShader(p.id, fs);
    gl.LinkProgram(p.id);
    // Attached shaders are only flagged for deletion here; GL frees them together with the
    // program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error("shader '" + name + "' does not link: " + log);
    }
    auto at = [&](const char* u) { return gl.GetUniformLocation(p.id, u); };
    p.viewProjection = at("u_ViewProjection");
    p.cameraPosition = at("u_CameraPosition");
    p.fogColor = at("u_FogColor");
    p.fogParams = at("u_FogParams");
    p.towardLight = at("u_TowardLight");
    p.lightColor = at("u_LightColor");
    p.ambient = at("u_Ambient");
    p.color = at("_Color");
    p.emission = at("_EmissionColor");
    p.mainTex = at("_MainTex");
    p.inverseViewProjection = at("u_InverseViewProjection");
    p.skyTop = at("u_SkyTop");
    p.skyHorizon = at("u_SkyHorizon");
    p.skyBottom = at("u_SkyBottom");
    gl.UseProgram(p.id);
    // The sampler always reads texture unit 0, the one ApplyMaterial binds to. Uniform values stay
    // with the program, so setting this once is enough.
    if (p.mainTex >= 0) {
        gl.Uniform1i(p.mainTex, 0);
    }
    // m_program is left alone here. When this runs in the middle of a pass, the new program's id
    // differs from m_program, so UsePass binds it.
    gl.UseProgram(0);
    return p;
}

// Gives a colour + depth target its storage at this size, making its objects on first use.
void GlBackend::SizeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int width, int height,
                           const char* what) {
    if (fbo == 0) {
        gl.GenFramebuffers(1, &fbo);
        gl.GenRenderbuffers(1, &color);
        gl.GenRenderbuffers(1, &depth);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, color);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Also leaves fbo bound to both the draw and read targets, which callers have to allow for.
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(std::string(what) + " is incomplete");
    }
}

void GlBackend::EnsureFramebuffer(int width, int height) {
    if (m_fbo != 0 && width == m_width && height == m_height) {
        return;
    }
    m_width = width;
    m_height = height;
    SizeTarget(m_fbo, m_colorRb, m_depthRb, width, height, "the offscreen framebuffer");
    // New storage has undefined contents, so the previous frame can no longer be read back.
    m_hasFrame = false;
}

void GlBackend::EnsureScaledTarget(int width, int height) {
    if (m_scaledFbo != 0 && width == m_scaledWidth && height == m_scaledHeight) {
        return;
    }
    m_scaledWidth = width;
    m_scaledHeight = height;
    SizeTarget(m_scaledFbo, m_scaledColorRb, m_scaledDepthRb, width, height,
               "the scaled camera target");
}

void GlBackend::BeginFrame(int width, int height) {
    ++m_frame;
    m_scale = 1.f;
#ifdef __EMSCRIPTEN__
    if (m_surface.visible() && width > 0 && height > 0) {
        const PixelRect shown =
            Screen::Letterbox(float(m_surface.drawableWidth()), float(m_surface.drawableHeight()),
                              float(width), float(height));
        // Only ever shrinks. With a logical width of 1920 shown 960 pixels wide, m_scale becomes
        // 0.5 and a height of 1080 becomes int(540.5) = 540. A canvas as wide as the logical
        // screen or wider keeps the full size.
        if (shown.width >= 1.f && shown.width < float(width)) {
            m_scale = shown.width / float(width);
            width = std::max(1, int(shown.width + 0.5f));
            height = std::max(1, int(float(height) * m_scale + 0.5f));
        }
    }
#endif
    EnsureFramebuffer(width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    // glClear obeys the depth mask, and the last pass may have ended with it off after the sky or
    // a transparent draw. Without this the depth buffer would keep the previous frame's values.
    gl.DepthMask(GL_TRUE);
    m_depthWrite = 1;
    gl.ClearColor(0.f, 0.f, 0.f, 1.f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Returns with the mesh's vertex array bound on both paths; PointInstances and the draw call
// depend on that. Marking the mesh as used before the version check keeps an unchanged mesh from
// being evicted.
GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = m_meshes[mesh.serial()];
    g.lastUsed = m_frame;
    if (g.vao != 0 && g.version == mesh.version()) {
        gl.BindVertexArray(g.vao);
        return g;
    }
    if (g.vao == 0) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
    }
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(Vertex)),
                  mesh.vertices().data(), GL_STATIC_DRAW);
    // The index buffer binding is recorded in the bound vertex array, so it must come after
    // BindVertexArray. Later draws then get their indices just by binding the array.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(uint32_t)),
                  mesh.indices().data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(Vertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl.EnableVertexAttribArray(3);
    // Normalised bytes: 0 to 255 in the vertex reaches the shader as 0 to 1. The vertex emission
    // below works the same way.
    gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl.EnableVertexAttribArray(kVertexEmissionAttribute);
    gl.VertexAttribPointer(kVertexEmissionAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex, emission)));
    // Only the enabling and the divisor of 1 are fixed per mesh. The pointers for these inputs are
    // set by PointInstances before each draw.
    for (GLuint a = kModelAttribute; a <= kLastInstanceAttribute; ++a) {
        gl.EnableVertexAttribArray(a);
        gl.VertexAttribDivisor(a, 1);
    }
    g.version = mesh.version();
    return g;
}

// Returns the texture's GL name without promising that it is bound, since an up-to-date texture
// returns early. Filter and wrap modes are applied only during an upload, so a change to them
// reaches GL only along with a new version.
GLuint GlBackend::Upload(const Texture2D& t) {
    GpuTexture& g = m_textures[t.serial()];
    g.lastUsed = m_frame;
    if (g.id != 0 && g.version == t.version()) {
        return g.id;
    }
    if (g.id == 0) {
        gl.GenTextures(1, &g.id);
    }
    gl.BindTexture(GL_TEXTURE_2D, g.id);
    // Pictures keep their top row first; GL's first row is the bottom one (v = 0).
    const size_t stride = size_t(t.width()) * t.bytesPerPixel();
    std::vector<uint8_t> flipped(t.pixels().size());
    for (int row = 0; row < t.height(); ++row) {
        // Copies from the last row upwards: with a height of 4, destination row 0 comes from
        // source row 3.
        std::memcpy(&flipped[size_t(row) * stride],
                    &t.pixels()[size_t(t.height() - 1 - row) * stride], stride);
    }
    const bool rgba = t.format() == TextureFormat::RGBA32;
    gl.TexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, t.width(), t.height(), 0,
                  rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    const bool linear = t.filterMode() == FilterMode::Bilinear;
    // Must follow TexImage2D, because the smaller levels are computed from the level just
    // uploaded.
    if (t.mipmaps()) {
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    // GL's default minifying filter expects mipmaps. A texture without them has to be given a
    // plain filter, or it counts as incomplete and samples as black.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     t.mipmaps() ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                 : (linear ? GL_LINEAR : GL_NEAREST));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
    return g.id;
}

// Picks the shader variant from the pass's fog and whether the material has a texture, building it
// on first use. Returns null for an unregistered shader or a failed build, and the caller then
// skips the draw.
Program* GlBackend::ProgramFor(const Material& m) {
    auto it = m_programs.find(&m.shader());
    if (it == m_programs.end()) {
        return nullptr;
    }
    const Environment& e = m_pass->environment;
    Gl::ShaderVariant variant;
    // Mode 0 stands for no fog, and the clamp keeps the variant's mode within 0 to 3 whatever the
    // environment holds.
    variant.fogMode = e.fog ? std::clamp(static_cast<int>(e.fogMode), 0, 3) : 0;
    variant.textured = m.mainTexture() != nullptr;
    Program& p = it->second[size_t(variant.index())];
    if (p.id == 0 && !p.failed) {
        try {
            p = Compile(m.shader().name(), variant);
        } catch (const std::exception& ex) {
            Log::Error("{}", ex.what());
            // Remembered so that a broken variant is compiled and logged once, not on every draw.
            p.failed = true;
        }
    }
    return p.failed ? nullptr : &p;
}

// Makes the program current and sets the uniforms shared by the whole pass, once per program and
// pass. Uniforms belong to the program object, so switching away and back within a pass loses
// nothing.
void GlBackend::UsePass(Program& p) {
    if (m_program != p.id) {
        gl.UseProgram(p.id);
        m_program = p.id;
    }
    if (p.passStamp == m_passStamp) {
        return;
    }
    p.passStamp = m_passStamp;
    const CameraPass& pass = *m_pass;
    const Environment& e = pass.environment;
    gl.UniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
    gl.Uniform3fv(p.cameraPosition, 1, &pass.position[0]);
    gl.Uniform4fv(p.fogColor, 1, &e.fogColor[0]);
    const Vector4 fog{e.fog ? float(static_cast<int>(e.fogMode)) : 0.f, e.fogStart, e.fogEnd,
                      e.fogDensity};
    gl.Uniform4fv(p.fogParams, 1, &fog[0]);
    // Without a light the colour is black, so the direction adds nothing; straight up merely keeps
    // it a valid unit vector.
    const Vector3 toward = e.hasLight ? e.towardLight : Vector3(0.f, 1.f, 0.f);
    const Vector3 light = e.hasLight ? Vector3(e.lightColor) : Vector3(0.f);
    gl.Uniform3fv(p.towardLight, 1, &toward[0]);
    gl.Uniform3fv(p.lightColor, 1, &light[0]);
    const Vector3 ambient(e.ambient);
    gl.Uniform3fv(p.ambient, 1, &ambient[0]);
}

// Sets the uniforms that differ between materials; the program must already be current. Each one
// is skipped if the program has no use for it, which also spares an untextured variant the texture
// upload.
void GlBackend::ApplyMaterial(const Material& m, Program& p) {
    if (p.color >= 0) {
        const Color c = m.GetColor("_Color");
        gl.Uniform4fv(p.color, 1, &c[0]);
    }
    if (p.emission >= 0) {
        const Color c = m.GetColor("_EmissionColor");
        gl.Uniform4fv(p.emission, 1, &c[0]);
    }
    if (p.mainTex >= 0) {
        auto tex = m.mainTexture();
        gl.ActiveTexture(GL_TEXTURE0);
        // A program that samples a texture always gets one: a material without its own falls back
        // to white.
        gl.BindTexture(GL_TEXTURE_2D, Upload(tex ? *tex : *Texture2D::White()));
    }
}

void GlBackend::SetState(const Material& m, bool mirrored) {
    const int blend = static_cast<int>(m.blend());
    if (blend != m_blend) {
        m_blend = blend;
        if (m.blend() == BlendMode::Opaque) {
            gl.Disable(GL_BLEND);
        } else {
            gl.Enable(GL_BLEND);
            if (m.blend() == BlendMode::Alpha) {
                // Colour becomes source * a + destination * (1 - a). Alpha uses a factor of 1 for
                // the source, so drawing 0.5 over 0.5 gives 0.5 + 0.25 = 0.75 coverage, not 0.5.
                gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                     GL_ONE_MINUS_SRC_ALPHA);
            } else {
                // Adds the source colour weighted by its alpha and leaves the destination's alpha
                // as it was.
                gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
        }
    }
    // Transparent surfaces are still depth tested but do not write depth, so they do not hide what
    // is drawn behind them later.
    const int depthWrite = m.transparent() ? 0 : 1;
    if (depthWrite != m_depthWrite) {
        m_depthWrite = depthWrite;
        gl.DepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }
    const int cull = m.cull() == CullMode::Back ? 1 : 0;
    if (cull != m_cull) {
        m_cull = cull;
        cull ? gl.Enable(GL_CULL_FACE) : gl.Disable(GL_CULL_FACE);
    }
    // A mirroring model matrix turns counter-clockwise fronts clockwise.
    const int front = mirrored ? 1 : 0;
    if (front != m_frontFace) {
        m_frontFace = front;
        gl.FrontFace(mirrored ? GL_CW : GL_CCW);
    }
}

// Changes program, blending, culling and depth writes behind SetState's back, so each change is
// also noted in its field. The caller must forget its current material afterwards, because the
// sky's program is now bound.
void GlBackend::DrawSky(const CameraPass& pass) {
    // At the far plane behind what is drawn: depth tested, not written, both faces.
    gl.DepthMask(GL_FALSE);
    m_depthWrite = 0;
    if (m_cull != 0) {
        gl.Disable(GL_CULL_FACE);
        m_cull = 0;
    }
    gl.UseProgram(m_sky.id);
    m_program = m_sky.id;
    // Turns clip space back into world space, so the shader can work out a view direction for each
    // pixel.
    const Matrix4x4 inv = glm::inverse(pass.viewProjection);
    gl.UniformMatrix4fv(m_sky.inverseViewProjection, 1, GL_FALSE, &inv[0][0]);
    gl.Uniform4fv(m_sky.skyTop, 1, &pass.skyTop[0]);
    gl.Uniform4fv(m_sky.skyHorizon, 1, &pass.skyHorizon[0]);
    gl.Uniform4fv(m_sky.skyBottom, 1, &pass.skyBottom[0]);
    gl.Disable(GL_BLEND);
    m_blend = static_cast<int>(BlendMode::Opaque);
    gl.BindVertexArray(m_emptyVao);
    // Three vertices with no buffer behind them; the vertex shader has to produce their positions
    // itself.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

// Writes the whole pass's instances in item order, so instance i belongs to items[i] and a run of
// items is a run in the buffer. An empty span just leaves an empty buffer.
void GlBackend::UploadInstances(std::span<const DrawItem> items) {
    m_instances.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        Instance& in = m_instances[i];
        std::memcpy(in.model, &item.model[0][0], sizeof in.model);
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: a model
        // scaled by (2, 1, 1) scales normals by (0.5, 1, 1).
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
        std::memcpy(in.normalMatrix, &n[0][0], sizeof in.normalMatrix);
        std::memcpy(in.tint, &item.tint[0], sizeof in.tint);
        std::memcpy(in.emission, &item.emission[0], sizeof in.emission);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // New storage each pass lets the driver keep the old contents for draws still queued, instead
    // of waiting for them.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instances.size() * sizeof(Instance)),
                  m_instances.data(), GL_STREAM_DRAW);
}

void GlBackend::PointInstances(size_t first) {
    // ES 3.0 has no base instance, so each call points the bound mesh's instance inputs at
    // its own run of the buffer.
    gl.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const auto stride = GLsizei(sizeof(Instance));
    // For first = 2 the base is 2 * 132 = 264, so the second column of the model matrix starts at
    // 264 + 0 + 16 = 280.
    const size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        gl.VertexAttribPointer(
            kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        gl.VertexAttribPointer(kNormalMatrixAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(base + offsetof(Instance, normalMatrix) +
                                                       c * 3 * sizeof(float)));
    }
    gl.VertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    gl.VertexAttribPointer(kEmissionAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(base + offsetof(Instance, emission)));
}

// Draws one camera into the frame, straight into m_fbo or by way of the smaller scaled target.
// Neighbouring items that can share a call become one instanced draw, and items are never
// reordered, so the caller's sorting decides both the number of calls and the blending order.
void GlBackend::DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) {
    ++m_passStamp;
    m_pass = &pass;
    auto x = GLint(pass.viewport.x * m_scale + 0.5f), y = GLint(pass.viewport.y * m_scale + 0.5f);
    auto w = GLsizei(pass.viewport.width * m_scale + 0.5f),
         h = GLsizei(pass.viewport.height * m_scale + 0.5f);
    const GLint fullX = x, fullY = y;
    const GLsizei fullW = w, fullH = h;
    // The render scale is a share of the logical screen: a framebuffer already smaller than
    // that needs no smaller target.
    const float renderScale = std::min(1.f, pass.renderScale / m_scale);
    const bool scaled = renderScale < 0.999f;
    if (scaled) {
        // Drawn smaller into a target of its own, then scaled up into the frame below.
        w = std::max<GLsizei>(1, GLsizei(float(fullW) * renderScale + 0.5f));
        h = std::max<GLsizei>(1, GLsizei(float(fullH) * renderScale + 0.5f));
        x = y = 0;
        EnsureScaledTarget(w, h);
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_scaledFbo);
    }
    gl.Viewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so this confines the camera's clear to
    // its own rectangle.
    gl.Scissor(x, y, w, h);
    gl.Enable(GL_SCISSOR_TEST);
    // The depth clears below have no effect while depth writes are off, as a previous camera may
    // have left them.
    gl.DepthMask(GL_TRUE);
    m_depthWrite = 1;
    switch (pass.clear) {
        case CameraClearFlags::SolidColor:
            gl.ClearColor(pass.background.r, pass.background.g, pass.background.b, 1.f);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            // The sky follows the opaque draws below.
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    gl.Enable(GL_DEPTH_TEST);

    UploadInstances(items);
    // Opaque draws come first and write depth; the sky then fills only what they left, the
    // pixels a software rasteriser would otherwise shade twice.
    bool skyPending = pass.clear == CameraClearFlags::Skybox;
    const Material* material = nullptr;
    Program* program = nullptr;
    for (size_t first = 0, end = 0; first < items.size(); first = end) {
        const DrawItem& item = items[first];
        end = first + 1;
        // Each candidate is compared with the first item of the run. If items 0 to 2 match, end
        // becomes 3, three instances are drawn from the buffer's start, and the next run begins at
        // 3.
        while (end < items.size() && SameCall(item, items[end])) {
            ++end;
        }
        // The sky must be in place before the first transparent draw, which blends with what is
        // behind it. Clearing material makes the next block bind the item's program again.
        if (skyPending && item.material->transparent()) {
            DrawSky(pass);
            skyPending = false;
            material = nullptr;
        }
        if (item.material != material) {
            program = ProgramFor(*item.material);
            if (program == nullptr) {
                // material keeps its old value here. Nothing was bound for the failed item, so a
                // later item with the earlier material can still draw with what is current.
                continue;
            }
            UsePass(*program);
            ApplyMaterial(*item.material, *program);
            material = item.material;
        }
        SetState(*item.material, item.mirrored);
        // Binding the mesh's vertex array also brings its instance inputs, pointed anew here.
        Upload(*item.mesh);
        PointInstances(first);
        const SubMesh& sub = item.mesh->subMeshes()[item.subMesh];
        // An index count of 0 on the item means the whole submesh; otherwise the item names its
        // own range.
        const uint32_t indexStart = item.indexCount > 0 ? item.indexStart : sub.indexStart;
        const uint32_t indexCount = item.indexCount > 0 ? item.indexCount : sub.indexCount;
        // The start is given in bytes, so index 300 becomes offset 1200.
        gl.DrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(uintptr_t(indexStart) * sizeof(uint32_t)),
                                 GLsizei(end - first));
    }
    // Reached with the sky still pending when the pass had no transparent items, or no items at
    // all.
    if (skyPending) {
        DrawSky(pass);
    }
    gl.BindVertexArray(0);
    // The scissor would also clip the blit below and the clear and blit in EndFrame.
    gl.Disable(GL_SCISSOR_TEST);
    if (scaled) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_scaledFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
        // Only colour is copied, so the depth of a scaled camera is not there for later cameras to
        // test against.
        gl.BlitFramebuffer(0, 0, w, h, fullX, fullY, fullX + fullW, fullY + fullH,
                           GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        gl.Viewport(0, 0, m_width, m_height);
    }
    m_pass = nullptr;
}

void GlBackend::EndFrame() {
    m_hasFrame = true;
    if (m_surface.visible()) {
        const int dw = m_surface.drawableWidth(), dh = m_surface.drawableHeight();
        // Framebuffer 0 is the window. Clearing it first paints the bars around the letterboxed
        // picture black.
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        gl.Viewport(0, 0, dw, dh);
        gl.ClearColor(0.f, 0.f, 0.f, 1.f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        const PixelRect r =
            Screen::Letterbox(float(dw), float(dh), float(m_width), float(m_height));
        gl.BlitFramebuffer(0, 0, m_width, m_height, GLint(r.x), GLint(r.y), GLint(r.x + r.width),
                           GLint(r.y + r.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        m_surface.SwapBuffers();
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    } else {
        // Nothing swaps offscreen: a flush hands the frame to the rasteriser, and the next
        // frame is prepared while it draws, as a swap would allow (llvmpipe finishing each
        // frame first took a quarter off gate 5's fps). The driver keeps only a few frames
        // queued; reading the pixels waits for the frame.
        gl.Flush();
    }
    // Sweeping every 60 frames is enough. A mesh last drawn in frame 100 survives the sweep at
    // 660, being 560 frames old, and goes at 720.
    if (m_frame % 60 == 0) {
        Evict();
    }
#ifdef __EMSCRIPTEN__
    // A browser answers glGetError only once the GPU process has run every queued command:
    // each check stalls the page for a frame or two of software drawing, a hitch the player
    // sees. The first frame shows a fault in the drawing; after that the browser's console
    // reports WebGL errors itself, and a check a minute is enough for the log.
    if (m_frame == 1 || m_frame % 3600 == 0) {
        CheckErrors("drawing a frame");
    }
#else
    CheckErrors("drawing a frame");
#endif
}

// Copies the last finished frame at the framebuffer's size, or returns false and leaves out
// untouched if there is none. GL delivers the bottom row first, hence the flip.
bool GlBackend::ReadPixels(Image& out) {
    if (!m_hasFrame || m_fbo == 0) {
        return false;
    }
    out = Image(m_width, m_height);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    gl.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    out.FlipRows();
    // Blending leaves partial alpha behind; the screen itself is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    CheckErrors("reading pixels");
    return true;
}

// Drops cache entries along with their GL objects. Something drawn again later is simply uploaded
// anew, because its entry starts out empty.
void GlBackend::Evict() {
    std::erase_if(m_meshes, [this](auto& kv) {
        if (m_frame - kv.second.lastUsed <= kEvictAfterFrames) {
            return false;
        }
        gl.DeleteVertexArrays(1, &kv.second.vao);
        gl.DeleteBuffers(1, &kv.second.vbo);
        gl.DeleteBuffers(1, &kv.second.ibo);
        return true;
    });
    std::erase_if(m_textures, [this](auto& kv) {
        if (m_frame - kv.second.lastUsed <= kEvictAfterFrames) {
            return false;
        }
        gl.DeleteTextures(1, &kv.second.id);
        return true;
    });
}

// Logs only the first error in the back end's lifetime, so a fault repeated each frame does not
// flood the log. The rest of the queue is then drained, so old errors are not blamed on a later
// call; the limit of 16 keeps a context that goes on reporting errors from hanging the loop.
void GlBackend::CheckErrors(const char* where) {
    const GLenum e = gl.GetError();
    if (e != GL_NO_ERROR && !m_reportedError) {
        m_reportedError = true;
        Log::Error("GL error 0x{:x} while {}", unsigned(e), where);
    }
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

std::unique_ptr<RenderBackend> MakeGlBackend(GlSurface& surface) {
    return std::make_unique<GlBackend>(surface);
}

}  // namespace Engine
