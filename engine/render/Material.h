#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace Engine {

class Texture2D;

/// A shader with values for its named properties (`_Color`, `_EmissionColor`, `_MainTex`, …)
/// and its draw state. Content materials are resources: `Resources::Load<Material>("Materials/
/// theme_mat_1")` gives the one shared instance, so recolouring it recolours every renderer
/// that uses it; `Renderer::material()` gives a renderer its own copy instead.
///
/// File format ("Materials/<name>.json"):
///   { "shader": "Lit", "colors": {"_Color": [r, g, b] or [r, g, b, a], ...},
///     "floats": {"_Name": 0.5}, "textures": {"_MainTex": "Tex/x"},
///     "blend": "opaque" | "alpha" | "additive", "cull": "back" | "off", "renderQueue": 2000 }
/// Every key but "shader" is optional; a property the shader does not have is an error.
class Material {
public:
    explicit Material(const Shader& shader, std::string name = "Material");
    /// A copy with the same values and a new identity (named "<name> (Instance)" by
    /// `Renderer::material()`).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const Shader& shader() const { return *m_shader; }

    /// True when the shader has the property.
    bool HasProperty(const std::string& name) const;
    /// Missing colours read as clear black, missing floats as 0, missing textures as null.
    void SetColor(const std::string& name, const Color& value);
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;

    /// `_Color`, `_MainTex`.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

    BlendMode blend() const { return m_blend; }
    void SetBlend(BlendMode mode) {
        m_blend = mode;
        Changed(true);
    }
    CullMode cull() const { return m_cull; }
    void SetCull(CullMode mode) {
        m_cull = mode;
        Changed(true);
    }
    /// Draw order: below 2500 opaque and sorted for fewer state changes, from 2500 sorted back
    /// to front.
    int renderQueue() const { return m_queue; }
    void SetRenderQueue(int queue) {
        m_queue = queue;
        Changed(true);
    }
    bool transparent() const {
        return m_queue >= kTransparentQueue || m_blend != BlendMode::Opaque;
    }

    /// Unique among all materials of the process, never reused.
    uint64_t serial() const { return m_serial; }
    /// Bumped by every change of a value or of the draw state.
    uint64_t version() const { return m_version; }

    /// The material that draws like this one but with a white `_Color` and a black
    /// `_EmissionColor`, shared by every material that differs from this one in those alone.
    /// Drawing with it, this material's colour as the draw's tint and its emission as the
    /// draw's emission gives the same picture, so draws of such materials can share calls.
    /// This material itself when its shader does not multiply `_Color` into the vertex
    /// colours ("Lit" and "Unlit" do).
    const Material& colorClass() const;
    /// The same, shared (`material` itself when it is its own class).
    static std::shared_ptr<Material> ColorClassOf(const std::shared_ptr<Material>& material);

    /// Reads "<path>.json"; null when absent or broken (a broken one is logged).
    static std::shared_ptr<Material> LoadResource(const std::string& path);
    /// Reads material JSON; a fault throws `ContentError` naming `file` and the field.
    static std::shared_ptr<Material> Parse(const std::string& text, const std::string& file);

    /// A white lit material, shared (what `CreatePrimitive` uses when given none).
    static std::shared_ptr<Material> DefaultLit();

    struct Value {
        std::string name;
        ShaderPropertyType type;
        Color color{0.f};
        float number = 0.f;
        std::shared_ptr<Texture2D> texture;
    };
    /// Every value the material holds, the shader's properties first, in shader order.
    const std::vector<Value>& values() const { return m_values; }

private:
    Value* Find(const std::string& name, ShaderPropertyType type);
    /// `state`: something but `_Color` or `_EmissionColor` changed, so the colour class may
    /// have.
    void Changed(bool state) {
        ++m_version;
        m_stateVersion += state ? 1 : 0;
    }
    const std::shared_ptr<Material>* FindClass() const;
    const Value* Find(const std::string& name, ShaderPropertyType type) const;

    std::string m_name;
    const Shader* m_shader;
    std::vector<Value> m_values;
    BlendMode m_blend;
    CullMode m_cull;
    int m_queue;
    uint64_t m_serial;
    uint64_t m_version = 1;
    uint64_t m_stateVersion = 1;
    bool m_isClass = false;
    // The colour class and the state version it was found for (null: this is its own).
    mutable std::shared_ptr<Material> m_class;
    mutable uint64_t m_classOf = 0;
};

}  // namespace Engine
